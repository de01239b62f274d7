// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's interface language as a Windows language identifier, from the POSIX locale
// variables (LC_ALL, then LC_MESSAGES, then LANG); 0 when none names a language we know.
#include <cstdint>
#include <string_view>

namespace tavn {

std::uint16_t user_default_ui_language();

// The identifier of one locale name such as "en_GB.UTF-8"; 0 when unknown.
std::uint16_t ui_language_of_locale(std::string_view locale);

}  // namespace tavn
