#!/usr/bin/env bash
# The patch parameters of a project packed into a copy of the plug-in, as a host sees them: what
# ovhost's info lists, and renders that set the parameters or the program and list the
# parameters afterwards.
# Usage: patch_parameters_plugin.sh <patch_parameters_project_writer> <ovpack> <Orvanta.so> <ovhost>
set -euo pipefail
writer=$1 ovpack=$2 library=$3 ovhost=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$writer" "$scratch/project.ovp"
"$ovpack" "$library" "$scratch/project.ovp" "$scratch/Parameters.so"
plugin=$scratch/Parameters.so

# expect TEXT OUTPUT: the output holds the text.
expect() {
  grep -qF -- "$1" <<<"$2" || { printf 'missing: %s\nin:\n%s\n' "$1" "$2"; exit 1; }
}
# expect_channel FILE N VALUE: channel N of the file is VALUE throughout, as sox measures it.
expect_channel() {
  local stats lowest highest
  stats=$(sox "$1" -n remix "$2" stats 2>&1)
  lowest=$(awk '/^Min level/ { print $3 }' <<<"$stats")
  highest=$(awk '/^Max level/ { print $3 }' <<<"$stats")
  awk -v lo="$lowest" -v hi="$highest" -v want="$3" 'BEGIN { exit !(lo > want - 1e-6 && hi < want + 1e-6) }' ||
    { echo "channel $2 of $1 runs $lowest to $highest, not $3 throughout"; exit 1; }
}

info=$("$ovhost" info "$plugin")
printf '%s\n' "$info"
expect 'parameters:   3' "$info"
expect '0  name "Level"  label ""  display "2.500"  value 0.250000' "$info"
expect '1  name "Wave"  label ""  display "Mid"  value 0.500000' "$info"
expect '2  name "Meter"  label ""  display "0.000"  value 0.000000' "$info"

render=$("$ovhost" render "$plugin" -o "$scratch/set.wav" --seconds 1 --param 0=0.75 --param 1=1 --idle --report-params)
printf '%s\n' "$render"
expect_channel "$scratch/set.wav" 1 0.75
expect_channel "$scratch/set.wav" 2 0.3
meter=$(grep -F '2  name "Meter"' <<<"$render")
expect 'display "7.50"  value 0.750000  automated ' "$meter"
automated=$(sed -E 's/.*automated ([0-9]+).*/\1/' <<<"$meter")
[ "$automated" -ge 1 ] || { echo "the meter was never automated"; exit 1; }

"$ovhost" render "$plugin" -o "$scratch/program.wav" --seconds 1 --program 1 >/dev/null
expect_channel "$scratch/program.wav" 1 0.75
expect_channel "$scratch/program.wav" 2 0.2
echo "patch parameters: as the host sees them"
