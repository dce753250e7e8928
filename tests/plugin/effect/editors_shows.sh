#!/usr/bin/env bash
# The module editors' project, packed into a copy of the plug-in, under Xvfb through ovhost edit:
# its editor, then a right click and a click on "About...", then a click on the drum panel's
# "Copy" show the same pixels as the headless editor's goldens, and leave no window behind.
# Usage: editors_shows.sh <editors_project_writer> <ovpack> <Orvanta.so> <ovhost> <golden dir>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4 goldens=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/editor_shot.sh"
mapfile -t actions < <("$writer" "$scratch/project.ovp")
"$ovpack" "$library" "$scratch/project.ovp" "$scratch/Editors.so"
shows() {
  editor_shot "$scratch/Editors.so" 800x600 -o "$scratch/shot.png" --idle-ms 200 "${@:2}"
  cmp <(pngtopnm "$scratch/shot.png") <(pngtopnm "$goldens/$1.png")
}
shows editors_editor
# shellcheck disable=SC2086
shows editors_editor_about ${actions[0]}
# shellcheck disable=SC2086
shows editors_editor_copy ${actions[1]}
