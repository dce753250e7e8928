#!/usr/bin/env bash
# A project's "Freq Analyser" fed by a 1 kHz tone, packed into a copy of the plug-in, shows its
# spectrum on the editor while ovhost plays it in an Xvfb window: the grid rows in the grid colour,
# and the curve's highest point within two columns of 1 kHz on the log scale.
# Usage: analyser_on_editor.sh <analyser_project_writer> <ovpack> <Orvanta.so> <ovhost>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/editor_shot.sh"
"$writer" "$scratch/project.ovp"
"$ovpack" "$library" "$scratch/project.ovp" "$scratch/Analyser.so"
editor_shot "$scratch/Analyser.so" 200x100 --play --idle-ms 500 -o "$scratch/first.png" -o "$scratch/second.png"
pngtopnm "$scratch/second.png" >"$scratch/second.ppm"
python3 - "$scratch/second.ppm" "$(dirname "$0")/../../support" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[2])
import ppm_pixels
width, height, pixel = ppm_pixels.read(sys.argv[1])
# The analyser's window: the black area of the editor.
black = [(x, y) for y in range(height) for x in range(width) if pixel(x, y) == 0]
left, top = min(x for x, _ in black), min(y for _, y in black)
right, bottom = max(x for x, _ in black) + 1, max(y for _, y in black) + 1
panel_width, panel_height = right - left, bottom - top
assert (panel_width, panel_height) == (128, 50), (left, top, right, bottom)
# The grid: rows of the grid colour across the panel, where the labels and the curve leave them.
rows = [(5 * panel_height + 20 * panel_height * j) // 75 for j in range(4)]
for row in rows[1:]:
    colours = [pixel(x, top + row) for x in range(left + 40, right)]
    assert set(colours) <= {0x005000, 0x00FF00}, ('grid row', row, set(colours))
    assert colours.count(0x005000) > len(colours) * 3 // 4, ('grid row', row, colours.count(0x005000))
# The curve's highest point lies at 1 kHz on the log axis (10 Hz over 11 octaves).
green = [(y, x) for x in range(left, right) for y in range(top, bottom) if pixel(x, y) == 0x00FF00]
assert green, 'no curve'
peak_y, _ = min(green)
peak_columns = [x - left for y, x in green if y == peak_y]
expected = round(panel_width * math.log2(1000 / 10) / 11)
assert expected == 77
assert all(abs(column - expected) <= 2 for column in peak_columns), (peak_columns, expected)
print('analyser peak at column', peak_columns, 'grid rows', rows)
PY
