#!/usr/bin/env bash
# ovhost check PLUGIN [pass]: the checks run to completion (ovhost itself neither crashes nor
# hangs); with "pass", every check must pass.
set -euo pipefail
ovhost=$1 plugin=$2 must_pass=${3:-}
status=0
output=$("$ovhost" check "$plugin") || status=$?
printf '%s\n' "$output"
last=$(tail -n 1 <<<"$output")
if ! [[ $last =~ ^[0-9]+\ passed,\ [0-9]+\ failed$ ]]; then
  echo "the last line is not the summary"
  exit 1
fi
if [[ $must_pass == pass ]]; then
  exit "$status"
fi
# 0: all passed, 1: some failed; anything else means ovhost itself went wrong.
((status <= 1))
