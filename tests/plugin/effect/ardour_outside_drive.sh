#!/usr/bin/env bash
# Ardour, headless, plays the outside drive's project (eight controls, "Control 0" and "Control 1"
# heard) from a MIDI region with program changes and controller 20 at one tick, under automation
# lanes on "Control 1" (0.7) and "Control 5" (0.2); exports and saves the session. Checks the
# sound at the end against what Ardour reads, and the saved session's bank, restored into a new
# instance: every program the track played holds the lanes' values, the others their own, and
# program 0 the controller at its change's tick.
# Usage: ardour_outside_drive.sh <Orvanta.so> <outside_host_drive>
set -euo pipefail
library=$(realpath "$1")
drive=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=120000
script=$(realpath "$(dirname "$0")/ardour_outside_drive.lua")
mkdir -p "$scratch/vst"
"$drive" project-heard "$scratch/vst/OutsideDrive.dat" 2
source "$(dirname "$0")/../../support/ardour_session.sh"
ardour_prepare "$scratch" "$library" OutsideDrive

ok=""
for attempt in 1 2 3; do
  rm -rf "$scratch/session"
  output=$(OV_LUA_DIR="$(dirname "$script")" OV_PLUGIN="$plugin" OV_SESSION_DIR="$scratch/session" OV_FRAMES=$frames OV_EXPORT_PRESET=$preset \
    timeout 120 stdbuf -oL ardour7-lua "$script" 2>&1 || true)
  wav="$scratch/session/export/drive.wav"
  if [[ $output == *OV_SAVED* && -f $wav && $(soxi -s "$wav" 2>/dev/null) == "$frames" ]]; then ok=1; break; fi
  printf 'attempt %d failed:\n%s\n' "$attempt" "$output"
done
[[ -n $ok ]] || exit 1
failed=0
read0=$(awk '$1 == "OV_READ" && $3 == "0" { print $4 }' <<<"$output")
# The last 0.1 s: Ardour's read of "Control 0" and the lane's 0.7 on the second output.
sound=$(sox "$wav" -t dat - 2>/dev/null | awk -v from=$((frames - 4800)) 'NR > 2 && NR - 3 >= from { a = $2; b = $3 } END { print a, b }')
read -r out1 out2 <<<"$sound"
printf 'end: Ardour reads Control 0 %s, hears %s; Control 1 hears %s (lane 0.7)\n' "$read0" "$out1" "$out2"
awk -v a="$read0" -v b="$out1" -v c="$out2" 'BEGIN { exit ((a - b)^2 < 1e-9 && (c - 0.7)^2 < 1e-9) ? 0 : 1 }' ||
  { echo "  FAIL: the end's sound differs from what Ardour reads or sets"; failed=1; }

sed -n 's/.*<chunk program="[0-9]*">\([^<]*\)<\/chunk>.*/\1/p' "$scratch/session/drive.ardour" | base64 -d > "$scratch/bank"
values=$("$drive" chunk "$plugin" "$scratch/bank")
printf '%s\n' "$values"
awk 'NR > 1 {
    q = $1
    for (i = 0; i < 8; ++i) {
      want = ((i * 5 + q * 3) % 16 + 0.5) / 16
      if (q == 0 || q == 3 || q == 5) { if (i == 1) want = 0.7; if (i == 5) want = 0.2; if (i == 0) want = -1 }
      if (q == 0 && i == 0) want = 10 / 127
      got = $(i + 2)
      if (want >= 0 && (got - want)^2 > 1e-10) { printf "  FAIL: program %d control %d holds %s, want %.6f\n", q, i, got, want; bad = 1 }
    }
  } END { exit bad }' <<<"$values" || failed=1
exit $failed
