#!/usr/bin/env bash
# The libraries below the application never include its headers: the layering only holds while
# includes run downwards. Fails naming each file and the include that breaks it.
set -uo pipefail
src=${1:?usage: includes_stay_below_app.sh SRC_DIR}
status=0
for floor in platform base engine registry document skins gui; do
  [[ -d $src/$floor ]] || continue
  while IFS= read -r hit; do
    echo "upward include: $hit"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*app/' \
             --include='*.h' --include='*.cpp' "$src/$floor")
done
exit $status
