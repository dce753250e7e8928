# Sourced by the scripts that drive Ardour headless: ardour_prepare SCRATCH LIBRARY NAME copies the
# library to SCRATCH/vst/NAME.so (in $plugin), points Ardour's settings, cache and plug-in path
# into SCRATCH, scans the copy and writes a float WAV export preset (its id in $preset).

ardour_prepare() {
  local scratch=$1 library=$2 name=$3 scan
  mkdir -p "$scratch/vst" "$scratch/config/ardour7/export" "$scratch/cache"
  plugin="$scratch/vst/$name.so"
  cp "$library" "$plugin"
  # The scanner's cache entry must be newer than the library for Ardour to use it.
  touch -d '2000-01-01' "$plugin"
  export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" LXVST_PATH="$scratch/vst"
  scan=$(LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f "$plugin" 2>&1 || true)
  if [[ $scan != *"Found Plugin:"* ]]; then
    printf 'the scanner did not find %s:\n%s\n' "$name" "$scan"
    return 1
  fi
  # Over Ardour's 32-bit float format.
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
}
