#!/usr/bin/env bash
# Ardour, headless, renders the oscillator fixture through a copy of the plug-in library: the
# export must hold a 440 Hz sine at the patch's level: 5 V is half of full scale, and the mono
# track reaches each side of the stereo master through Ardour's -3 dB pan law (0.5 / sqrt 2).
# Usage: ardour_render.sh <Orvanta.so> <effect_fixture_writer>
set -euo pipefail
library=$(realpath "$1")
writer=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=48000

source "$(dirname "$0")/../../support/ardour_session.sh"
# The fixture's project lies beside the library it is scanned with.
mkdir -p "$scratch/vst"
"$writer" "$scratch/vst/OscFixture.dat"
ardour_prepare "$scratch" "$library" OscFixture

# Ardour 7.3 sometimes aborts after writing the export: a run counts when the script finished
# and the file has every frame.
wav=""
for attempt in 1 2 3; do
  rm -rf "$scratch/session"
  output=$(OV_PLUGIN="$plugin" OV_SESSION_DIR="$scratch/session" OV_FRAMES=$frames OV_EXPORT_PRESET=$preset \
    timeout 120 ardour7-lua "$(dirname "$0")/ardour_render.lua" 2>&1 || true)
  candidate=$(find "$scratch/session/export" -name '*.wav' 2>/dev/null | head -n 1)
  if [[ $output == *OV_RENDER_DONE* && -n $candidate && $(soxi -s "$candidate") == "$frames" ]]; then
    wav=$candidate
    break
  fi
  printf 'attempt %d failed:\n%s\n' "$attempt" "$output"
done
[[ -n $wav ]] || exit 1

# After the first half second: sox's frequency estimate and levels of the left side.
stats=$(sox "$wav" -n remix 1 trim 0.5 stat 2>&1)
frequency=$(awk '/Rough   frequency/ { print $3 }' <<<"$stats")
peak=$(awk '/Maximum amplitude/ { print $3 }' <<<"$stats")
rms=$(awk '/RMS     amplitude/ { print $3 }' <<<"$stats")
printf 'frequency %s Hz, peak %s, rms %s\n' "$frequency" "$peak" "$rms"
awk -v f="$frequency" -v p="$peak" -v r="$rms" 'BEGIN {
  ok = f > 430 && f < 450 && p > 0.346 && p < 0.361 && r > 0.245 && r < 0.255
  exit ok ? 0 : 1 }'
