#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Rewrites the interface-language documents and the translators' report after texts.tsv changed.
# Usage: tools/ui_catalog/regenerate.sh [BUILD_DIR]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target tavn_ui_catalog
"$build/bin/tavn_ui_catalog" "$root/tools/ui_catalog/texts.tsv" \
  "$root/windows_ime/service/src/text_catalog/embedded" "$root/tools/ui_catalog/untranslated.txt"
