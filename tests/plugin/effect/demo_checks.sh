#!/usr/bin/env bash
# The demo plug-in passes every check of ovhost, and a phrase of notes through it gives sound.
# Usage: demo_checks.sh <ovhost> <OrvantaDemo.so>
set -euo pipefail
ovhost=$1
plugin=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$ovhost" check "$plugin"
# "Patch Select" offers the four presets as the host's programs.
info=$("$ovhost" info "$plugin")
grep -q '^programs: *4$' <<<"$info" || { echo "the demo does not offer 4 programs"; printf '%s\n' "$info"; exit 1; }
for name in "Bright Lead" "Soft Pad" "Resonant Pluck" "Dark Bass"; do
  grep -q "^  [0-3]  $name\$" <<<"$info" || { echo "no program \"$name\""; printf '%s\n' "$info"; exit 1; }
done
report=$("$ovhost" render "$plugin" -o "$scratch/demo.wav" --seconds 2 --rate 48000 \
  --note 60:100:0:0.5 --note 64:100:0.5:0.5 --note 67:100:1:0.8)
printf '%s\n' "$report"
rms=$(awk '/^channel 1:/ { print $6 }' <<<"$report")
awk -v r="$rms" 'BEGIN { exit r > 0.01 ? 0 : 1 }' || { echo "the notes gave no sound (rms $rms)"; exit 1; }
