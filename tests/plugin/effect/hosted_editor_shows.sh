#!/usr/bin/env bash
# ZamComp (zam-plugins) embedded in the hosted editor fixture and packed into a copy of the
# plug-in: ovhost edit lists the plug-in's window of 800 x 107 in the sub panel; there the shot
# holds the same pixels as ZamComp's editor opened by ovhost alone, everywhere else those of the
# fake's headless golden; nothing is left behind, and 20 runs leave no shared memory segment.
# Usage: hosted_editor_shows.sh <hosted_project_writer> <ZamComp.so> <ovpack> <Orvanta.so> <ovhost> <golden.png>
set -euo pipefail
writer=$1 plugin=$2 ovpack=$3 library=$4 ovhost=$5 golden=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/editor_shot.sh"
"$writer" "$plugin" ZamComp.dll "$scratch/hosted.ovp" 900 300
"$ovpack" "$library" "$scratch/hosted.ovp" "$scratch/Hosted.so"
# Segments of this user that nothing holds and nothing removes: left behind.
segments() { ipcs -m | awk -v me="$(id -un)" '$3 == me && $6 == 0 && $7 != "dest"' | wc -l; }
before=$(segments)
output=$(editor_shot "$scratch/Hosted.so" 900x300 -o "$scratch/shot.png" --idle-ms 300 --windows)
printf '%s\n' "$output"
at=$(grep -m1 -oE '^window 800x107\+[0-9]+\+[0-9]+$' <<<"$output") || { echo "no window 800x107" >&2; exit 1; }
x=$(cut -d+ -f2 <<<"$at") y=$(cut -d+ -f3 <<<"$at")
editor_shot "$plugin" 800x107 -o "$scratch/ref.png" --idle-ms 300 >/dev/null
pngtopnm "$scratch/shot.png" >"$scratch/shot.ppm"
cmp <(pamcut -left "$x" -top "$y" -width 800 -height 107 "$scratch/shot.ppm") <(pngtopnm "$scratch/ref.png")
# The shot with the golden's pixels over the editor's area is the golden.
pngtopnm "$golden" >"$scratch/golden.ppm"
pamcut -left "$x" -top "$y" -width 800 -height 107 "$scratch/golden.ppm" >"$scratch/area.ppm"
cmp <(pnmpaste "$scratch/area.ppm" "$x" "$y" "$scratch/shot.ppm") "$scratch/golden.ppm"
for _ in $(seq 20); do
  editor_shot "$scratch/Hosted.so" 900x300 -o "$scratch/again.png" --idle-ms 300 >/dev/null
done
[[ $(segments) -eq $before ]]
