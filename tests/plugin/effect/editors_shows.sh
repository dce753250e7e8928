#!/usr/bin/env bash
# The module editors' project, packed into a copy of the plug-in, under Xvfb through ovhost edit:
# its editor, then a right click and a click on "About...", then a click on the drum panel's
# "Copy" show the same pixels as the headless editor's goldens, and leave no window behind.
# Usage: editors_shows.sh <editors_project_writer> <ovpack> <Orvanta.so> <ovhost> <golden dir>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4 goldens=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mapfile -t actions < <("$writer" "$scratch/project.ovp")
"$ovpack" "$library" "$scratch/project.ovp" "$scratch/Editors.so"
shows() {
  local golden=$1
  shift
  local output
  # The actions' words are split on purpose.
  output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$ovhost" edit "$scratch/Editors.so" -o "$scratch/shot.png" \
    --idle-ms 200 "$@" 2>"$scratch/stderr")
  printf '%s\n' "$output"
  [[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; exit 1; }
  [[ $output =~ ^editor\ 800x600,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
  cmp <(pngtopnm "$scratch/shot.png") <(pngtopnm "$goldens/$golden.png")
}
shows editors_editor
# shellcheck disable=SC2086
shows editors_editor_about ${actions[0]}
# shellcheck disable=SC2086
shows editors_editor_copy ${actions[1]}
