#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds every fuzz target with clang and runs it once over its saved corpus (fuzz/corpus/<name>/)
# under the sanitizers, without fuzzing: the clang build and the kept findings stay checked.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz-common.sh
mapfile -t targets < <(fuzz_targets)
fuzz_build "${targets[@]/%/_fuzz}"
failed=()
for target in "${targets[@]}"; do
  log=build-fuzz/$target.replay.log
  inputs=$(find "fuzz/corpus/$target" -type f | wc -l)
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/${target}_fuzz" -runs=0 -timeout=10 -rss_limit_mb=2048 "fuzz/corpus/$target" >"$log" 2>&1; then
    printf '%-24s %6s inputs replayed\n' "$target" "$inputs"
  else
    failed+=("$target")
    printf '%-24s %6s inputs  FAILED (see %s)\n' "$target" "$inputs" "$log"
  fi
done
if ((${#failed[@]})); then
  echo "corpus replay failed in: ${failed[*]}" >&2
  exit 1
fi
