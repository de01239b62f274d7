// SPDX-License-Identifier: Apache-2.0
#pragma once
// Window lengths from floating-point ones: rounded or raised to whole pixels and kept in the
// signed 32-bit range Win32 takes them in.
#include <cstdint>

namespace tavn::settings_window {

// round(v), halves away from zero, saturated to INT32_MIN..INT32_MAX; not a number gives 0.
std::int32_t saturated_round(double v);
// ceil(v), saturated the same way.
std::int32_t saturated_ceil(double v);
// a + b without wrapping.
std::int32_t saturating_add(std::int32_t a, std::int32_t b);
// a − b without wrapping.
std::int32_t saturating_subtract(std::int32_t a, std::int32_t b);

}  // namespace tavn::settings_window
