#!/usr/bin/env bash
# A real host's scanner accepts the plug-in: its output names it as found.
set -euo pipefail
plugin=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The scanner's exit code is always 0, so its output is the verdict.
output=$(XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config" \
  LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f "$plugin" 2>&1 || true)
if [[ $output != *"Found Plugin:"* ]]; then
  printf 'scanner did not find %s:\n%s\n' "$plugin" "$output"
  exit 1
fi
printf '%s\n' "$output" | grep 'Found Plugin:'
