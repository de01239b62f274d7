#!/usr/bin/env bash
# The test command: install what is missing, check that only platform folders call the OS,
# configure, build, build the default language packs (the checks on real data need them), run
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-os-calls.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
tools/build-data
ctest --test-dir build --output-on-failure -j "$(nproc)"
