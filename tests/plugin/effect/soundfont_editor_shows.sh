#!/usr/bin/env bash
# The SoundFont fixture packed into a copy of the plug-in, under Xvfb through ovhost edit: the
# player's panel shows the same pixels as the headless editor's golden, and a click on "[LOAD]"
# opens the file chooser over it (the rest of the shot unchanged); no window is left behind.
# Usage: soundfont_editor_shows.sh <soundfont_project_writer> <ovpack> <Orvanta.so> <ovhost> <bank.sf2> <golden.png>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4 bank=$5 golden=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/editor_shot.sh"
"$writer" "$bank" "$scratch/project.ovp"
"$ovpack" "$library" "$scratch/project.ovp" "$scratch/SoundFont.so"

# The shot, with the clicks given, into $1 as a PPM file.
shoot() {
  editor_shot "$scratch/SoundFont.so" 440x320 -o "$scratch/shot.png" --idle-ms 200 "${@:2}"
  pngtopnm "$scratch/shot.png" >"$1"
}
pngtopnm "$golden" >"$scratch/golden.ppm"
shoot "$scratch/panel.ppm"
cmp "$scratch/panel.ppm" "$scratch/golden.ppm"

# "[LOAD]" below the caption; the chooser covers (19, 10)-(421, 310), as the headless editor has it.
shoot "$scratch/chooser.ppm" --click 10,62
python3 - "$scratch/chooser.ppm" "$scratch/golden.ppm" "$(dirname "$0")/../../support" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
import ppm_pixels
width, height, shot = ppm_pixels.read(sys.argv[1])
_, _, golden = ppm_pixels.read(sys.argv[2])
inside = lambda x, y: 19 <= x < 421 and 10 <= y < 310
outside_changed = [(x, y) for y in range(height) for x in range(width) if not inside(x, y) and shot(x, y) != golden(x, y)]
inside_changed = sum(1 for y in range(10, 310) for x in range(19, 421) if shot(x, y) != golden(x, y))
if outside_changed or inside_changed < 1000:
    sys.exit(f"outside the chooser changed at {outside_changed[:3]}, inside {inside_changed} pixels")
PY
