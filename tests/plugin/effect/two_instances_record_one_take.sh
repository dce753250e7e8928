#!/usr/bin/env bash
# Two hosts play one patch at once, and its "Wave Recorder" records one take under one name:
# whichever holds the file, the take is there afterwards and whole, and the other says that it
# could not open it.
# Usage: two_instances_record_one_take.sh <recorder_project_writer> <ovpack> <Orvanta.so> <ovhost>
set -euo pipefail
writer=$1 ovpack=$2 plugin=$3 ovhost=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$writer" "$scratch/take.wav" "$scratch/project.ovp"
"$ovpack" "$plugin" "$scratch/project.ovp" "$scratch/Recorder.so"
for round in 1 2 3 4 5 6 7 8; do
  rm -f "$scratch/take.wav"
  for instance in 1 2; do
    "$ovhost" render "$scratch/Recorder.so" --seconds 1 --rate 44100 -o "$scratch/out$instance.wav" \
      > /dev/null 2> "$scratch/stderr$instance" &
  done
  wait
  [ -f "$scratch/take.wav" ] || { echo "round $round: the take has no name"; cat "$scratch"/stderr*; exit 1; }
  frames=$(sndfile-info "$scratch/take.wav" | awk '/^Frames/ {print $3}')
  [ "$frames" = 44100 ] || { echo "round $round: $frames frames"; exit 1; }
  refused=$(cat "$scratch"/stderr* | grep -c "File open error" || true)
  [ "$refused" -le 1 ] || { echo "round $round: both refused"; exit 1; }
  echo "round $round: whole take, $refused refused"
done
