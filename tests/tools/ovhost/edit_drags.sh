#!/usr/bin/env bash
# ovhost edit drags across the demo's editor and then lists the host parameters: nothing on the
# demo's panel takes the drag yet, so each keeps its default.
# Usage: edit_drags.sh <ovhost> <plugin.so>
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$1" edit "$2" -o "$scratch/shot.png" --idle-ms 100 \
  --drag 50,60,50,90 --parameters)
printf '%s\n' "$output"
expected='0 Cutoff 0.750000 8.000
1 Release 0.300000 3.000
2 Resonance 0.300000 3.000
3 Volume 0.800000 8.000'
[[ $(printf '%s\n' "$output" | tail -n 4) == "$expected" ]]
