#!/usr/bin/env bash
# ovhost render PLUGIN MIN_RMS RENDER_ARGS...: the file written has an RMS level (as sox measures
# it) above MIN_RMS.
set -euo pipefail
ovhost=$1 plugin=$2 min_rms=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$ovhost" render "$plugin" "$@" -o "$scratch/out.wav"
stats=$(sox "$scratch/out.wav" -n stats 2>&1)
printf '%s\n' "$stats"
rms_db=$(awk '/^RMS lev dB/ { print $4 }' <<<"$stats")
awk -v db="$rms_db" -v min="$min_rms" 'BEGIN {
  rms = 10 ^ (db / 20); printf "RMS %.4f, needed above %s\n", rms, min; exit !(rms > min) }'
