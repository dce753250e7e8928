#!/usr/bin/env bash
# ovhost info PLUGIN EXPECTED...: every expected text is one line of what info prints.
set -euo pipefail
ovhost=$1 plugin=$2
shift 2
output=$("$ovhost" info "$plugin")
for expected in "$@"; do
  if ! grep -qxF -- "$expected" <<<"$output"; then
    printf 'missing line: %s\nin:\n%s\n' "$expected" "$output"
    exit 1
  fi
done
printf '%s\n' "$output"
