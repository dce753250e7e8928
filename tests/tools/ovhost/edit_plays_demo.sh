#!/usr/bin/env bash
# ovhost edit plays the demo while its editor is open in an Xvfb window: a shot before the note
# and one while it sounds differ only below the groups, where the scope's trace is one flat row
# in silence and spreads over rows while the note plays, and the output meter lights.
# Usage: edit_plays_demo.sh <ovhost> <plugin.so>
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The note starts 1.5 s into the play, which begins with the idling: between the shots at 1 s
# and 2 s.
output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$1" edit "$2" --play --note 60:100:1.5:10 --idle-ms 1000 \
  -o "$scratch/before.png" -o "$scratch/during.png" 2>"$scratch/stderr")
printf '%s\n' "$output"
[[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; exit 1; }
[[ $output =~ ^editor\ 400x260,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
pngtopnm "$scratch/before.png" >"$scratch/before.ppm"
pngtopnm "$scratch/during.png" >"$scratch/during.ppm"
python3 - "$scratch/before.ppm" "$scratch/during.ppm" "$(dirname "$0")/../../support" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
import ppm_pixels
width, height, before = ppm_pixels.read(sys.argv[1])
_, _, during = ppm_pixels.read(sys.argv[2])
assert (width, height) == (400, 260), (width, height)
changed = [(x, y) for y in range(height) for x in range(width) if before(x, y) != during(x, y)]
assert changed, 'the shots are the same'
assert min(y for _, y in changed) >= 150, ('a change above the scope and meter', min(y for _, y in changed))
def trace_rows(pixel):
    return sorted({y for y in range(height) for x in range(width) if pixel(x, y) == 0x00FF00})
assert len(trace_rows(before)) == 1, ('silence', trace_rows(before))
assert len(trace_rows(during)) >= 5, ('the note', trace_rows(during))
level = [(x, y) for x, y in changed if x >= 364]
assert level, 'the meter stays dark'
print('trace rows', len(trace_rows(before)), 'then', len(trace_rows(during)), '; meter pixels lit', len(level))
PY
