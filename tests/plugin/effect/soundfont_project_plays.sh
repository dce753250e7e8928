#!/usr/bin/env bash
# A project embedding a SoundFont bank, packed into a copy of the plug-in, sounds when ovhost
# plays notes through it.
# Usage: soundfont_project_plays.sh <soundfont_project_writer> <ovpack> <Orvanta.so> <ovhost> <bank.sf2>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4 bank=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$writer" "$bank" "$scratch/project.ovp"
"$ovpack" "$library" "$scratch/project.ovp" "$scratch/SoundFont.so"
bash "$(dirname "$0")/../../tools/ovhost/render_level.sh" "$ovhost" "$scratch/SoundFont.so" 0.02 \
  --seconds 2 --rate 44100 --note 60:100:0:1 --note 67:100:0.5:1
