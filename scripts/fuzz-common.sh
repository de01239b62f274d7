# SPDX-License-Identifier: Apache-2.0
# What scripts/fuzz.sh and scripts/fuzz-replay.sh share; sourced from the project's root.

# Every fuzz target's name: fuzz/targets/<name>_fuzz.cpp.
fuzz_targets() {
  local source name
  for source in fuzz/targets/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    echo "${name%_fuzz}"
  done
}

# Builds the named CMake targets in build-fuzz/ with clang 19 and libFuzzer under address and
# undefined-behaviour checks (clang 14 cannot compile the project). Line tables only: enough for a
# finding's stack, without the gigabytes of full debug info.
fuzz_build() {
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 -DTAVN_FUZZ=ON \
    -DTAVN_BUILD_TESTS=OFF -DTAVN_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" >/dev/null
  cmake --build build-fuzz -j "$(nproc)" --target "$@"
}
