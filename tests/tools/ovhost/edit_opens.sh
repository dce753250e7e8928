#!/usr/bin/env bash
# ovhost edit opens the demo's editor in an Xvfb window, clicks and types into it, writes the
# picture of the demo's panel (the same pixels as the headless editor's golden), lists the one
# window below its own (the editor's, at its corner) and finds no window left behind.
# Usage: edit_opens.sh <ovhost> <plugin.so> <golden.png>
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$1" edit "$2" -o "$scratch/shot.png" --idle-ms 200 \
  --click 37,21 --key 65 --windows 2>"$scratch/stderr")
printf '%s\n' "$output"
[[ $output =~ ^window\ 400x260\+0\+0$'\n'editor\ 400x260,\ [0-9]+\ idle\ calls,\ 0\ windows\ left$ ]]
[[ ! -s $scratch/stderr ]] || { cat "$scratch/stderr" >&2; exit 1; }
cmp <(pngtopnm "$scratch/shot.png") <(pngtopnm "$3")
