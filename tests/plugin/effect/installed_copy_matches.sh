#!/usr/bin/env bash
# The plug-in a user installs (packed without debug information and static symbols) is small,
# keeps its project and behaves exactly as the build's copy: the same programs and parameters,
# the same samples.
# Usage: installed_copy_matches.sh <ovpack> <ovhost> <runtime.so> <project> <build's packed copy> [max bytes]
set -euo pipefail
ovpack=$1 ovhost=$2 runtime=$3 project=$4 built=$5 max_bytes=${6:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

installed=$scratch/OrvantaDemo.so
"$ovpack" "$runtime" "$project" "$installed"
size=$(stat -c %s "$installed")
echo "installed copy: $size bytes (build's copy: $(stat -c %s "$built"))"
if [[ -n $max_bytes ]] && ((size >= max_bytes)); then
  echo "the installed copy is $size bytes, not under $max_bytes"; exit 1
fi
sections=$(readelf -SW "$installed")
if grep -q '\.debug_' <<<"$sections"; then echo "the installed copy keeps debug sections"; exit 1; fi
if grep -q '\.symtab' <<<"$sections"; then echo "the installed copy keeps its static symbol table"; exit 1; fi

diff <("$ovhost" info "$built") <("$ovhost" info "$installed") || { echo "info differs"; exit 1; }
phrase=(--seconds 1 --rate 48000 --note 60:100:0:0.4 --note 67:100:0.3:0.5)
"$ovhost" render "$built" -o "$scratch/built.wav" "${phrase[@]}" >/dev/null
"$ovhost" render "$installed" -o "$scratch/installed.wav" "${phrase[@]}" >/dev/null
cmp "$scratch/built.wav" "$scratch/installed.wav" || { echo "the renders differ"; exit 1; }
