#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fills OUT_DIR with the installation fonts the service reads from <program folder>/assets/fonts,
# as links to Debian's Noto fonts found through fontconfig: the names the service looks for are the
# fonts it ships on Windows, and the Noto faces cover the same scripts.
# Usage: scripts/link-install-fonts.sh OUT_DIR
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out_dir=$1

# link name -> file name of the font it stands for
links=(
  Himalaya-I.ttf NotoSerifTibetan-Regular.ttf
  VessikarTibetanPatch-Regular.ttf NotoSerifTibetan-Regular.ttf
  OrhonChaganTig.ttf NotoSansMongolian-Regular.ttf
  VessikarMongolPatch-Regular.ttf NotoSansMongolian-Regular.ttf
  NotoNaskhArabic-Regular.ttf NotoNaskhArabic-Regular.ttf
  # The document decoder's CJK fallback; face 0 of the collection holds every CJK ideograph.
  NotoSansCJKsc-Regular.otf NotoSansCJK-Regular.ttc
)

if ! command -v fc-list >/dev/null; then
  echo "link-install-fonts: fc-list not found (install fontconfig)" >&2
  exit 1
fi
# fc-list repeats a file once per face and lists in no fixed order: sorted, the same file wins on
# every machine that has two copies.
mapfile -t installed < <(fc-list --format '%{file}\n' | LC_ALL=C sort -u)

find_font() {
  local path
  for path in "${installed[@]}"; do
    if [[ ${path##*/} == "$1" ]]; then
      printf '%s\n' "$path"
      return 0
    fi
  done
  return 1
}

# Every font is found before any link changes, so a missing one leaves the folder as it was.
targets=()
for ((i = 0; i < ${#links[@]}; i += 2)); do
  file=${links[i + 1]}
  if ! target=$(find_font "$file"); then
    echo "link-install-fonts: $file not found (install fonts-noto-core and fonts-noto-cjk)" >&2
    exit 1
  fi
  targets+=("$target")
done

mkdir -p "$out_dir"
for ((i = 0; i < ${#links[@]}; i += 2)); do
  name=${links[i]}
  # Made beside and renamed over the old link, so a reader never finds the name missing.
  tmp="$out_dir/.$name.$$"
  ln -sfn "${targets[i / 2]}" "$tmp"
  mv -Tf "$tmp" "$out_dir/$name"
done
