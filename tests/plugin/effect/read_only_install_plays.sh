#!/usr/bin/env bash
# A plug-in installed in a folder its user cannot write, packed with a project that carries a
# module library: the library goes to the user's cache folder, and the patch sounds. A second
# run finds it there; another version of the plug-in, of the same name in another folder, keeps
# its own copy apart; with no writable cache either, a message says so.
# Usage: read_only_install_plays.sh <module_library_project_writer> <gain.ovp> <ovpack> <Orvanta.so> <ovhost>
set -euo pipefail
writer=$1 library=$2 ovpack=$3 plugin=$4 ovhost=$5
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
"$writer" "$library" "$scratch/project.ovp"
mkdir -p "$scratch/install" "$scratch/home"
"$ovpack" "$plugin" "$scratch/project.ovp" "$scratch/install/GainSynth.so"
chmod 555 "$scratch/install"
chmod 755 "$scratch"
# As root every folder is writable: the host runs as an ordinary user.
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$scratch/home"
  chmod 755 "$scratch/home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The other version's library: the same module, other bytes (an ELF file ends where its
# sections say; what follows is never read).
cp "$library" "$scratch/other.ovp"
echo "another version" >> "$scratch/other.ovp"
"$writer" "$scratch/other.ovp" "$scratch/other.ovp.project"
mkdir -p "$scratch/other"
"$ovpack" "$plugin" "$scratch/other.ovp.project" "$scratch/other/GainSynth.so"
chmod 555 "$scratch/other"
render() {
  rm -f "$scratch/home/out.wav"
  env -u XDG_CACHE_HOME HOME="$scratch/home" "${as_user[@]}" "$ovhost" render "$scratch/${1:-install}/GainSynth.so" \
    --seconds 0.5 --rate 44100 -o "$scratch/home/out.wav" 2> "$scratch/stderr" || true
}
# The library one install placed in the cache: the only one of that name there.
cached() {
  local found=("$scratch"/home/.cache/GainSynth-*/gain.ovp)
  [ "${#found[@]}" -eq "$1" ] && [ -f "${found[0]}" ]
}
for run in first again; do
  render
  if grep -q "Can't load Module\|could not be written" "$scratch/stderr"; then
    echo "$run run: $(cat "$scratch/stderr")"; exit 1
  fi
  cached 1 || { echo "$run run: no library in the cache"; exit 1; }
  [ ! -e "$scratch/install/GainSynth" ] || { echo "$run run: a folder in the install"; exit 1; }
  peak=$(sox "$scratch/home/out.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
  awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }' || { echo "$run run: silent ($peak)"; exit 1; }
done
render other
cached 2 || { echo "the other version shares the first one's cache folder"; exit 1; }
cmp -s "$(grep -l "another version" "$scratch"/home/.cache/GainSynth-*/gain.ovp)" "$scratch/other.ovp" ||
  { echo "the other version's library is not its own"; exit 1; }
# No cache to write either: the message names both folders.
rm -rf "$scratch/home/.cache"
chmod 555 "$scratch/home"
render
grep -q "Embedded library could not be written to $scratch/install/GainSynth/ or $scratch/home/.cache/GainSynth-[0-9a-f]*/: gain.ovp" \
  "$scratch/stderr" || { echo "no message: $(cat "$scratch/stderr")"; exit 1; }
echo "read-only install: the library plays from the cache, and a message when none takes it"
