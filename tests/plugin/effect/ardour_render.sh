#!/usr/bin/env bash
# Ardour, headless, renders the oscillator fixture through a copy of the plug-in library: the
# export must hold a 440 Hz sine at the patch's level: 5 V is half of full scale, and the mono
# track reaches each side of the stereo master through Ardour's -3 dB pan law (0.5 / sqrt 2).
# Usage: ardour_render.sh <Orvanta.so> <effect_fixture_writer>
set -euo pipefail
library=$(realpath "$1")
writer=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=48000

mkdir -p "$scratch/vst" "$scratch/config/ardour7/export" "$scratch/cache"
plugin="$scratch/vst/OscFixture.so"
cp "$library" "$plugin"
"$writer" "$scratch/vst/OscFixture.dat"
# The scanner's cache entry must be newer than the library for Ardour to use it.
touch -d '2000-01-01' "$plugin"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" LXVST_PATH="$scratch/vst"
scan=$(LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f "$plugin" 2>&1 || true)
if [[ $scan != *"Found Plugin:"* ]]; then
  printf 'the scanner did not find the fixture:\n%s\n' "$scan"
  exit 1
fi

# A float WAV export preset of our own, over Ardour's 32-bit float format.
preset=6f0a55c3-2f3e-4d3c-9a41-0a7e11ee0001
cat > "$scratch/config/ardour7/export/float.preset" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset" name="Float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
XML

# Ardour 7.3 sometimes aborts after writing the export: a run counts when the script finished
# and the file has every frame.
wav=""
for attempt in 1 2 3; do
  rm -rf "$scratch/session"
  output=$(OV_PLUGIN="$plugin" OV_SESSION_DIR="$scratch/session" OV_FRAMES=$frames OV_EXPORT_PRESET=$preset \
    timeout 120 ardour7-lua "$(dirname "$0")/ardour_render.lua" 2>&1 || true)
  candidate=$(find "$scratch/session/export" -name '*.wav' 2>/dev/null | head -n 1)
  if [[ $output == *OV_RENDER_DONE* && -n $candidate && $(soxi -s "$candidate") == "$frames" ]]; then
    wav=$candidate
    break
  fi
  printf 'attempt %d failed:\n%s\n' "$attempt" "$output"
done
[[ -n $wav ]] || exit 1

# After the first half second: sox's frequency estimate and levels of the left side.
stats=$(sox "$wav" -n remix 1 trim 0.5 stat 2>&1)
frequency=$(awk '/Rough   frequency/ { print $3 }' <<<"$stats")
peak=$(awk '/Maximum amplitude/ { print $3 }' <<<"$stats")
rms=$(awk '/RMS     amplitude/ { print $3 }' <<<"$stats")
printf 'frequency %s Hz, peak %s, rms %s\n' "$frequency" "$peak" "$rms"
awk -v f="$frequency" -v p="$peak" -v r="$rms" 'BEGIN {
  ok = f > 430 && f < 450 && p > 0.346 && p < 0.361 && r > 0.245 && r < 0.255
  exit ok ? 0 : 1 }'
