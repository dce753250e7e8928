#!/usr/bin/env bash
# ovhost edit drags the demo's "Cutoff" knob down by 30 pixels from just below its centre and then
# lists the host parameters: Cutoff fell by 0.3 (as the headless editor's drag), the rest keep
# their defaults, the scope and the meter (silent) show 0.
# Usage: edit_drags.sh <ovhost> <plugin.so>
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$1" edit "$2" -o "$scratch/shot.png" --idle-ms 100 \
  --drag 42,73,42,103 --parameters)
printf '%s\n' "$output"
expected='0 Cutoff 0.450000 5.600
1 Release 0.300000 3.000
2 Resonance 0.300000 3.000
3 Volume 0.800000 8.000
4 Wave 0.000000 
5 Level 0.000000 0.000'
[[ $(printf '%s\n' "$output" | tail -n 6) == "$expected" ]]
