#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Per-key latency through the service: tavn-term starts its own tavn_service, types one fixed zh
# key script with --timing, and stops it; several runs, each with a fresh runtime folder (so no
# other service answers) and a fresh data folder (so nothing learned in one run changes the next),
# all pinned to the same CPUs. Prints each run's figures and their medians over the runs.
#
#   scripts/measure-key-latency.sh [--build DIR] [--cpu LIST] [--runs N] [--keys FILE] [--packs DIR]
#
# --build  the build folder whose bin/ holds tavn-term and tavn_service (default: build)
# --cpu    the taskset CPU list the host and its service run on (default: 3)
# --runs   how many runs (default: 5)
# --keys   the key script, in tavn-term's --keys syntax (default: benchmarks/data/zh_latency_keys.txt)
# --packs  the shipped packs folder (TAVN_PACK_DIR; default: the build's bin/packs, which
#          tools/build-data writes). Measure two builds on the same packs to compare them.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build"
cpu=3
runs=5
keys_file="$repo/benchmarks/data/zh_latency_keys.txt"
packs=""
while (($#)); do
  case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --keys) keys_file="$(realpath -m "$2")"; shift 2 ;;
    --packs) packs="$(realpath -m "$2")"; shift 2 ;;
    *) echo "usage: scripts/measure-key-latency.sh [--build DIR] [--cpu LIST] [--runs N] [--keys FILE] [--packs DIR]" >&2
       exit 2 ;;
  esac
done
packs="${packs:-$build/bin/packs}"
term="$build/bin/tavn-term"
for needed in "$term" "$build/bin/tavn_service" "$packs/zh.imp" "$keys_file"; do
  [[ -e "$needed" ]] || { echo "measure-key-latency: $needed is missing" >&2; exit 1; }
done
# The script is one line of keys; a final newline is no key.
keys="$(tr -d '\n' <"$keys_file")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# "key → page applied, per key over 180 keys: median 812 µs, p99 2301 µs" → "180 812 2301"
figures_of() {
  sed -n "s/^$1, per key over \([0-9]*\) keys: median \([0-9]*\) µs, p99 \([0-9]*\) µs$/\1 \2 \3/p" "$2"
}

# How many characters the document ends with: the last line up to its caret mark.
document_length() {
  local line
  line="$(tail -n 1 "$1")"
  line="${line%%|*}"
  LC_ALL=C.UTF-8 printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m
}

# The median of the numbers on standard input (the lower middle one of an even count).
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

echo "tavn-term: $term"
echo "packs: $packs ($(sha256sum "$packs/zh.imp" | cut -c1-16) zh.imp)"
echo "keys: $keys_file ($(printf '%s' "$keys" | wc -c) keys), taskset -c $cpu, $runs runs"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
  dir="$scratch/run$run"
  mkdir -p "$dir/runtime" "$dir/data"
  chmod 700 "$dir/runtime"
  if ! XDG_RUNTIME_DIR="$dir/runtime" TAVN_DATA_DIR="$dir/data" TAVN_PACK_DIR="$packs" \
      taskset -c "$cpu" "$term" --with-service --timing --keys "$keys" >"$dir/stdout" 2>"$dir/stderr"; then
    echo "run $run failed:" >&2
    cat "$dir/stderr" >&2
    exit 1
  fi
  page="$(figures_of 'key → page applied' "$dir/stderr")"
  answer="$(figures_of 'key → answer (no page owed)' "$dir/stderr")"
  [[ -n "$page" && -n "$answer" ]] || { echo "run $run printed no timing:" >&2; cat "$dir/stderr" >&2; exit 1; }
  echo "$page" >>"$scratch/page"
  echo "$answer" >>"$scratch/answer"
  read -r page_keys page_median page_p99 <<<"$page"
  read -r answer_keys answer_median answer_p99 <<<"$answer"
  echo "run $run: key → page applied: $page_keys keys, median $page_median µs, p99 $page_p99 µs;" \
       "key → answer (no page owed): $answer_keys keys, median $answer_median µs, p99 $answer_p99 µs;" \
       "document: $(document_length "$dir/stdout") characters"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in page answer; do
  label="key → page applied"
  [[ $kind == answer ]] && label="key → answer (no page owed)"
  echo "$label over $runs runs: median of medians $(awk '{print $2}' "$scratch/$kind" | median) µs" \
       "(range $(awk '{print $2}' "$scratch/$kind" | sort -n | sed -n '1p;$p' | paste -sd- -))," \
       "median of p99s $(awk '{print $3}' "$scratch/$kind" | median) µs" \
       "(range $(awk '{print $3}' "$scratch/$kind" | sort -n | sed -n '1p;$p' | paste -sd- -))"
done
