// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>
#include <string>

namespace tavn::settings_model {

// Decimal digits, with a leading "-" when negative.
std::string format_i64(std::int64_t value);

}  // namespace tavn::settings_model
