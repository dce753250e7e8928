#!/usr/bin/env bash
# Ardour's scanner finds the plug-in and, when they are given, records the name, the inputs and
# outputs and the instrument flag expected.
# Usage: ardour_scan.sh <plugin.so> [<name> <inputs> <outputs> <is_instrument>]
set -euo pipefail
plugin=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The scanner's exit code is always 0, so its output and cache entry are the verdict.
output=$(XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config" \
  LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f "$plugin" 2>&1 || true)
if [[ $output != *"Found Plugin:"* ]]; then
  printf 'scanner did not find %s:\n%s\n' "$plugin" "$output"
  exit 1
fi
if (($# > 1)); then
  entry=$(cat "$scratch"/cache/ardour7/vst/*.v2i)
  expected="name=\"$2\" .* n_inputs=\"$3\" n_outputs=\"$4\" .* is_instrument=\"$5\""
  if ! [[ $entry =~ $expected ]]; then
    printf 'the cache entry does not match %s:\n%s\n' "$expected" "$entry"
    exit 1
  fi
fi
printf '%s\n' "$output" | grep 'Found Plugin:'
