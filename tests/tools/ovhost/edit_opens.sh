#!/usr/bin/env bash
# ovhost edit opens the demo's editor in an Xvfb window, clicks and types into it, writes the
# picture in the window colour and finds no window left behind.
# Usage: edit_opens.sh <ovhost> <plugin.so>
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$1" edit "$2" -o "$scratch/shot.png" --idle-ms 200 \
  --click 37,21 --key 65)
printf '%s\n' "$output"
[[ $output =~ ^editor\ [0-9]+x[0-9]+,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
# Every pixel is the window colour (white).
colours=$(pngtopnm "$scratch/shot.png" | ppmhist -noheader | wc -l)
[[ $colours == 1 ]] && pngtopnm "$scratch/shot.png" | ppmhist -noheader | grep -q '^ *255 *255 *255'
