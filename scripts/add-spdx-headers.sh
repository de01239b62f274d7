#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Adds the licence line "SPDX-License-Identifier: Apache-2.0" to every source of the project's own
# that lacks it: "// " before the first line of C++ sources and headers, "# " before the first line
# of CMake files and after the "#!" line of shell and Python scripts. Generated files (a "do not
# edit" in their first lines: their generator writes them again), third-party folders and the fuzz
# corpora are left alone; a file that has the line already is not touched, so a second run changes
# nothing.
#
#   scripts/add-spdx-headers.sh [--check] [REPO]
#
# --check changes nothing: it lists the files that lack the line and exits 1 when there are any.
set -euo pipefail

check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
tag="SPDX-License-Identifier: Apache-2.0"

# The comment mark of a file that should carry the line, or nothing.
comment_of() {
  local path=$1 name=${1##*/}
  case "/$path" in
    */third_party/* | */fuzz/corpus/*) return 0 ;;
  esac
  case "$name" in
    *.cpp | *.cc | *.c | *.h | *.hpp) echo "//" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt) echo "#" ;;
    *.*) ;;
    *) if head -n 1 "$path" | grep -qE '^#!.*(bash|/sh|python3?)\b'; then echo "#"; fi ;;
  esac
}

lacking=()
while IFS= read -r -d '' path; do
  [[ -f $path && ! -L $path ]] || continue
  comment=$(comment_of "$path")
  [[ -n $comment ]] || continue
  head -n 5 "$path" | grep -qi 'do not edit' && continue
  head -n 2 "$path" | grep -q 'SPDX-License-Identifier:' && continue
  lacking+=("$path")
  ((check)) && continue
  written=$(mktemp)
  if [[ $comment == "#" ]] && head -n 1 "$path" | grep -q '^#!'; then
    { head -n 1 "$path"; echo "# $tag"; tail -n +2 "$path"; } >"$written"
  else
    { echo "$comment $tag"; cat "$path"; } >"$written"
  fi
  # Written back through the same file, so that its mode (executable scripts) stays.
  cat "$written" >"$path"
  rm -f "$written"
done < <(git ls-files -z --cached --others --exclude-standard)

if ((check)); then
  ((${#lacking[@]} == 0)) || printf '%s\n' "${lacking[@]}"
  ((${#lacking[@]} == 0))
else
  echo "add-spdx-headers: ${#lacking[@]} files given the licence line"
fi
