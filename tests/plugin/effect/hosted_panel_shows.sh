#!/usr/bin/env bash
# The hosted panel fixture packed into a copy of the plug-in: ovhost edit opens its editor in an
# Xvfb window, where the sub panel shows the hosted plug-in's parameter list with the same pixels
# as the headless editor's golden, and leaves no window behind.
# Usage: hosted_panel_shows.sh <hosted_project_writer> <plugin.so> <ovpack> <Orvanta.so> <ovhost> <golden.png>
set -euo pipefail
writer=$1 plugin=$2 ovpack=$3 library=$4 ovhost=$5 golden=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/editor_shot.sh"
"$writer" "$plugin" Kars.dll "$scratch/hosted.ovp"
"$ovpack" "$library" "$scratch/hosted.ovp" "$scratch/Hosted.so"
editor_shot "$scratch/Hosted.so" 320x240 -o "$scratch/shot.png" --idle-ms 200
cmp <(pngtopnm "$scratch/shot.png") <(pngtopnm "$golden")
