// SPDX-License-Identifier: Apache-2.0
#include "model/number_text.h"

#include <fmt/format.h>

namespace tavn::settings_model {

// Turns a signed 64-bit integer into text with fmt's default format.
std::string format_i64(std::int64_t value) { return fmt::format("{}", value); }

}  // namespace tavn::settings_model
