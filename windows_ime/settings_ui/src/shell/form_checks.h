// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sign-in form's checks of what was typed: a mainland mobile number and the SMS code. Blanks
// typed around either do not count.
#include <string_view>

namespace tavn::settings_shell {

// Six ASCII digits once white space is trimmed from both ends.
bool is_six_digit_code(std::string_view text);

// Eleven ASCII digits, the first 1, once white space is trimmed from both ends.
bool is_phone_number(std::string_view text);

}  // namespace tavn::settings_shell
