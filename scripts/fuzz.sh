#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fuzzes every target (or the named ones) for SECONDS each with libFuzzer under address and
# undefined-behaviour checks, after writing the seeds. Builds with clang 19 in build-fuzz/
# (scripts/fuzz-common.sh).
#   scripts/fuzz.sh SECONDS [TARGET...]        e.g. scripts/fuzz.sh 60 json key_parse
# New inputs go to build-fuzz/corpus/<target>/; findings to build-fuzz/findings/<target>/. With
# FUZZ_MERGE=1 the new inputs that add coverage are merged into the saved corpus fuzz/corpus/.
# Prints each target's executions and fails when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift

scripts/install-deps.sh
source scripts/fuzz-common.sh

targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(fuzz_targets)
fi
fuzz_build tavn_fuzz_seeds "${targets[@]/%/_fuzz}"
build-fuzz/fuzz/tavn_fuzz_seeds build-fuzz/seeds "${targets[@]}" >/dev/null

failed=()
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  mkdir -p "$work" "$findings" "fuzz/corpus/$target" "build-fuzz/seeds/$target"
  log=build-fuzz/$target.log
  status=0
  (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "../../fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    "../../../$work" "../../../fuzz/corpus/$target" "../../../build-fuzz/seeds/$target") >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((status != 0)); then
    failed+=("$target")
    printf '%-24s %12s executions  FOUND (see %s and %s)\n' "$target" "${runs:-?}" "$log" "$findings"
  else
    printf '%-24s %12s executions  no finding\n' "$target" "${runs:-?}"
  fi
  if [[ ${FUZZ_MERGE:-0} == 1 ]]; then
    "build-fuzz/fuzz/${target}_fuzz" -merge=1 "fuzz/corpus/$target" "$work" "build-fuzz/seeds/$target" \
      >>"$log" 2>&1
  fi
done
if ((${#failed[@]})); then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
