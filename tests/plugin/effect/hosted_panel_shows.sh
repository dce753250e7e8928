#!/usr/bin/env bash
# The hosted panel fixture packed into a copy of the plug-in: ovhost edit opens its editor in an
# Xvfb window, where the sub panel shows the hosted plug-in's parameter list with the same pixels
# as the headless editor's golden, and leaves no window behind.
# Usage: hosted_panel_shows.sh <hosted_project_writer> <plugin.so> <ovpack> <Orvanta.so> <ovhost> <golden.png>
set -euo pipefail
writer=$1 plugin=$2 ovpack=$3 library=$4 ovhost=$5 golden=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$writer" "$plugin" Kars.dll "$scratch/hosted.ovp"
"$ovpack" "$library" "$scratch/hosted.ovp" "$scratch/Hosted.so"
output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$ovhost" edit "$scratch/Hosted.so" -o "$scratch/shot.png" \
  --idle-ms 200 2>"$scratch/stderr")
printf '%s\n' "$output"
[[ $output =~ ^editor\ 320x240,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
[[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; exit 1; }
cmp <(pngtopnm "$scratch/shot.png") <(pngtopnm "$golden")
