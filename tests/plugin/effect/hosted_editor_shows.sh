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
"$writer" "$plugin" ZamComp.dll "$scratch/hosted.ovp" 900 300
"$ovpack" "$library" "$scratch/hosted.ovp" "$scratch/Hosted.so"
# Segments of this user that nothing holds and nothing removes: left behind.
segments() { ipcs -m | awk -v me="$(id -un)" '$3 == me && $6 == 0 && $7 != "dest"' | wc -l; }
before=$(segments)
run() {
  xvfb-run -a -s "-screen 0 1024x768x24" "$ovhost" edit "$1" -o "$2" --idle-ms 300 "${@:3}" 2>"$scratch/stderr"
}
output=$(run "$scratch/Hosted.so" "$scratch/shot.png" --windows)
printf '%s\n' "$output"
[[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; exit 1; }
[[ $output =~ editor\ 900x300,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
at=$(grep -m1 -oE '^window 800x107\+[0-9]+\+[0-9]+$' <<<"$output") || { echo "no window 800x107" >&2; exit 1; }
x=$(cut -d+ -f2 <<<"$at") y=$(cut -d+ -f3 <<<"$at")
run "$plugin" "$scratch/ref.png" >/dev/null
[[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; exit 1; }
pngtopnm "$scratch/shot.png" >"$scratch/shot.ppm"
cmp <(pamcut -left "$x" -top "$y" -width 800 -height 107 "$scratch/shot.ppm") <(pngtopnm "$scratch/ref.png")
# The shot with the golden's pixels over the editor's area is the golden.
pngtopnm "$golden" >"$scratch/golden.ppm"
pamcut -left "$x" -top "$y" -width 800 -height 107 "$scratch/golden.ppm" >"$scratch/area.ppm"
cmp <(pnmpaste "$scratch/area.ppm" "$x" "$y" "$scratch/shot.ppm") "$scratch/golden.ppm"
for _ in $(seq 20); do
  run "$scratch/Hosted.so" "$scratch/again.png" | grep -q ' 0 windows left$'
done
[[ $(segments) -eq $before ]]
