#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# One developer run of the settings window's input on the headless window system, against the
# real service and tavn-fake-api: on the shortcut page the Translate row's recorder is clicked and
# Ctrl+Shift+K pressed; on the phrases page (recently-used order switched off) the first phrase is
# dragged below the last; on the translate page the three-page sample PDF is dropped, opened,
# its first page recognised and translated. Frames go to the output folder; afterwards the script
# prints the saved shortcut and phrases.tsv. Its own data and runtime folders, removed at the end.
#
#   scripts/settings-input-run.sh [--build DIR] [--port N] OUT
#
# --build  the build folder whose bin/ holds tavn_settings, tavn_service, tavn_ocr_decode,
#          tavn-fake-api and tavn-term (default: build)
# --port   the loopback port of tavn-fake-api (default: 8776)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build"
port=8776
out=""
while (($#)); do
  case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    -*|"") echo "usage: scripts/settings-input-run.sh [--build DIR] [--port N] OUT" >&2; exit 2 ;;
    *) out="$(realpath -m "$1")"; shift ;;
  esac
done
[[ -n $out ]] || { echo "usage: scripts/settings-input-run.sh [--build DIR] [--port N] OUT" >&2; exit 2; }
bin="$build/bin"
pdf="$repo/windows_ime/settings_ui/tests/render/fixture_data/sample.pdf"
for needed in tavn_settings tavn_service tavn_ocr_decode tavn-fake-api tavn-term; do
  [[ -x "$bin/$needed" ]] || { echo "settings-input-run: $bin/$needed is missing" >&2; exit 1; }
done
mkdir -p "$out"

TAVN_DATA_DIR="$(mktemp -d)"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export TAVN_DATA_DIR XDG_RUNTIME_DIR
api_pid=""
stop() {
  "$bin/tavn-term" --control '{"a":"Shutdown"}' >/dev/null 2>&1 || true
  [[ -z $api_pid ]] || kill "$api_pid" 2>/dev/null || true
  rm -rf "$TAVN_DATA_DIR" "$XDG_RUNTIME_DIR"
}
trap stop EXIT

printf '{"onboarding_done": true, "ui_language": "en", "api_base_url": "http://127.0.0.1:%s"}\n' "$port" \
  >"$TAVN_DATA_DIR/settings.json"
printf '# tavn-phrases v2\tid\ttext\tshortcut\tsort_order\tpinned\tlast_used\n%s\n%s\n%s\n' \
  $'p_meet\tThe meeting moves to 3 pm\tmt\t1\t0\t0' $'p_thanks\tThank you!\tty\t2\t0\t0' \
  $'p_addr\tNo. 5 Peace Road\tad\t3\t0\t0' >"$TAVN_DATA_DIR/phrases.tsv"
# The script's words are split at spaces: the PDF is dropped from the data folder's plain path.
cp "$pdf" "$TAVN_DATA_DIR/sample.pdf"

"$bin/tavn-fake-api" --port "$port" "$repo/tools/loopback_server/fake_api_example" >/dev/null &
api_pid=$!
"$bin/tavn_service" >/dev/null 2>&1 &
sleep 2

# Client pixels of the 1000 × 720 window at 96 DPI: the Translate row's recorder, the side bar's
# Phrases and Translate entries, the recently-used switch, the first and the last phrase's handle.
cat >"$out/input-run.txt" <<EOF
click 900 507
frame recording
key K +ctrl+shift
frame recorded
click 113 322
click 925 189
frame phrases
drag 289 253 289 372
frame moved
click 78 285
drop 600 400 $TAVN_DATA_DIR/sample.pdf
frame dropped
wait-jobs 30000
frame translated
EOF
"$bin/tavn_settings" --page shortcut --ui-script "$out/input-run.txt" --ui-frames "$out" 2>/dev/null
ls "$out"
grep -o '"translate": *"[^"]*"' "$TAVN_DATA_DIR/settings.json"
cat "$TAVN_DATA_DIR/phrases.tsv"
