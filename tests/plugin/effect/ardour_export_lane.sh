#!/usr/bin/env bash
# Ardour, headless, exports the demo while a flat automation lane holds "Volume" at 0.3 (3 V) and
# a program change in the MIDI region selects program 2, whose stored volume is 8 V. Ardour sends
# a lane's value only when the plug-in's getParameter differs from it, so the lane wins after the
# change only when getParameter follows the patch's own program change. The same with the value
# set once and no lane, where program 2's 8 V rightly plays, and with the lane and no change.
# Usage: ardour_export_lane.sh <OrvantaDemo.so> [<program change, seconds> [<folder to keep exports in>]]
set -euo pipefail
library=$(realpath "$1")
program_at=${2:-0.95}  # between two notes by default: in the silence after the second one's release
keep=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=144000  # 3 s at 48 kHz: six notes, one every half second, each 0.4 s long
script=$(realpath "$(dirname "$0")/ardour_export_lane.lua")

source "$(dirname "$0")/../../support/ardour_session.sh"
ardour_prepare "$scratch" "$library" OrvantaDemo

# export_case NAME VOLUME PROGRAM_AT: NAME.wav and NAME.log in the scratch folder. Ardour 7.3
# sometimes crashes after the export, during the roll or at closing (with no plug-in on the track
# too): a run counts when the script got through its roll and the file has every frame. Its output
# is line-buffered so that a crash at closing loses none of it.
export_case() {
  local name=$1 volume=$2 at=$3 attempt output candidate
  for attempt in 1 2 3; do
    rm -rf "$scratch/session"
    output=$(OV_LUA_DIR="$(dirname "$script")" OV_PLUGIN="$plugin" OV_SESSION_DIR="$scratch/session" OV_FRAMES=$frames OV_EXPORT_PRESET=$preset \
      OV_VOLUME=$volume OV_PROGRAM_AT=$at timeout 120 stdbuf -oL ardour7-lua "$script" 2>&1 || true)
    candidate=$(find "$scratch/session/export" -name '*.wav' 2>/dev/null | head -n 1)
    if [[ $output == *OV_ROLL_DONE* && -n $candidate && $(soxi -s "$candidate" 2>/dev/null) == "$frames" ]]; then
      mv "$candidate" "$scratch/$name.wav"
      printf '%s\n' "$output" > "$scratch/$name.log"
      [[ -z $keep ]] || { mkdir -p "$keep"; cp "$scratch/$name.wav" "$scratch/$name.log" "$keep/"; }
      return 0
    fi
    printf '%s: attempt %d failed:\n%s\n' "$name" "$attempt" "$output"
  done
  return 1
}

# note_levels WAV: "START RMS PEAK" of the left side for each note, over 0.05 s to 0.40 s after its
# start: the envelope's sustain, clear of the attack and the release.
note_levels() {
  local start
  for start in 0 0.5 1 1.5 2 2.5; do
    sox "$1" -n remix 1 trim "$(awk -v s="$start" 'BEGIN { print s + 0.05 }')" 0.35 stat 2>&1 |
      awk -v s="$start" '/RMS     amplitude/ { r = $3 } /Maximum amplitude/ { p = $3 } END { print s, r, p }'
  done
}

# Measured on a correct build: program 2's filter alone makes a note 1.21 times as loud as
# program 0's at one volume, so the lane's 3 V gives 1.21 after the change and program 2's 8 V
# gives 1.21 * 8 / 3 = 3.24; the lane case fails from 1.6 up, well clear of both. The set case
# proves that the change reaches the plug-in, the flat one that the windows hold equal notes.
# Each case: name, volume, program change or none, after/before band, host's Volume at the end.
cases=(
  "lane lane $program_at 0.8 1.6 0.3"
  "set set $program_at 2.4 4.0 0.8"
  "flat lane - 0.95 1.05 0.3"
)
failed=0
declare -A after_level
for entry in "${cases[@]}"; do
  read -r name volume at low high host_volume <<<"$entry"
  [[ $at != - ]] || at=""
  export_case "$name" "$volume" "$at" || { failed=1; continue; }
  levels=$(note_levels "$scratch/$name.wav")
  # Notes wholly before the change against notes wholly after it.
  verdict=$(awk -v at="$program_at" -v low="$low" -v high="$high" '
    { line = line sprintf(" %s:%.5f/%.5f", $1, $2, $3) }
    $1 + 0.4 <= at { before += $2; nb++ }
    $1 + 0.05 >= at { after += $2; na++ }
    END {
      if (nb == 0 || na == 0) { print "0 0 0 0 no notes wholly on both sides of the change"; exit }
      before /= nb; after /= na; ratio = after / before; ok = ratio >= low && ratio <= high
      printf "%.5f %.5f %.3f %d notes (start:rms/peak)%s\n", before, after, ratio, ok, line }' <<<"$levels")
  read -r before after ratio ok notes <<<"$verdict"
  after_level[$name]=$after
  # The host's reads while the notes sound in the real-time roll: "Volume" at the end, and how
  # often the "Level" meter is off zero.
  reads=$(awk -v frames=$frames '$1 == "OV_ROLL" && $2 < frames { n++; v = $3; if ($4 > 0.1) lit++ }
    END { printf "%s %d %d", v, lit, n }' "$scratch/$name.log")
  read -r read_volume lit polls <<<"$reads"
  printf '%s: before %s after %s, after/before %s (band %s..%s); host reads Volume %s, Level lit in %s of %s reads\n  %s\n' \
    "$name" "$before" "$after" "$ratio" "$low" "$high" "$read_volume" "$lit" "$polls" "$notes"
  if ((ok != 1)); then
    echo "  FAIL: after/before out of its band"
    failed=1
  fi
  if ! awk -v v="$read_volume" -v e="$host_volume" 'BEGIN { exit (v - e < 0.01 && e - v < 0.01) ? 0 : 1 }'; then
    echo "  FAIL: the host reads Volume $read_volume, not $host_volume"
    failed=1
  fi
  if ((polls == 0 || lit * 2 < polls)); then
    echo "  FAIL: the host reads the Level meter at zero while the notes sound"
    failed=1
  fi
done

# Against program 2 at its own 8 V, the lane's 3 V: 3 / 8 whatever program 2 sounds like.
if [[ -n ${after_level[lane]:-} && -n ${after_level[set]:-} ]]; then
  awk -v l="${after_level[lane]}" -v s="${after_level[set]}" 'BEGIN {
    r = l / s; printf "lane/set after the change: %.3f (3/8 = 0.375)\n", r; exit (r > 0.33 && r < 0.42) ? 0 : 1 }' ||
    { echo "  FAIL: the lane's level after the change is not 3/8 of program 2's own"; failed=1; }
fi
exit $failed
