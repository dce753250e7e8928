#!/usr/bin/env bash
# The panel fixture packed into a copy of the plug-in: ovhost edit opens its editor in an Xvfb
# window, where it shows the same pixels as the headless editor's goldens, before and after a
# click on the program bar's next-program arrow, and leaves no window behind.
# Usage: panel_edit_opens.sh <panel_project_writer> <ovpack> <Orvanta.so> <ovhost> <golden.png> <golden after the click.png>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4 golden=$5 golden_next=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/editor_shot.sh"
"$writer" "$scratch/panels.ovp"
"$ovpack" "$library" "$scratch/panels.ovp" "$scratch/Panels.so"

# The shot, with the clicks given, into $1.
shoot() { editor_shot "$scratch/Panels.so" 320x240 -o "$1" --idle-ms 200 "${@:2}"; }
shoot "$scratch/a.png"
cmp <(pngtopnm "$scratch/a.png") <(pngtopnm "$golden")
shoot "$scratch/b.png" --click 38,26
cmp <(pngtopnm "$scratch/b.png") <(pngtopnm "$golden_next")
