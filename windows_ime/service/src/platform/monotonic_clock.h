// SPDX-License-Identifier: Apache-2.0
#pragma once
// The machine's monotonic clock (QueryPerformanceCounter on Windows): it never follows changes of
// the wall-clock time.
#include <cstdint>

namespace tavn {

// Nanoseconds since an unspecified start.
std::uint64_t monotonic_nanoseconds();

}  // namespace tavn
