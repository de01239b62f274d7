#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The test command: install what is missing, check that only platform folders call the OS and that
# no two folders of the service include each other in a circle, configure (which fails on a
# service or engine folder in no layer), build, build the default language packs (the checks on
# real data need them), run every test; then build the fuzz targets with clang and replay their
# saved corpora, which keeps the code compiling with clang as well as gcc. The build carries no
# debug info: with it the test and benchmark programs fill tens of gigabytes, more than a CI
# machine's disk holds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-os-calls.sh
tools/service-folder-graph
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build -j "$(nproc)"
tools/build-data
ctest --test-dir build --output-on-failure -j "$(nproc)"
scripts/fuzz-replay.sh
