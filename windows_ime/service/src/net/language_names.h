// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Chinese names of language codes, which the AI writing and speech requests put into their
// prompts.
#include <string>
#include <string_view>

namespace tavn {

// The Chinese name of a language code, or the code itself (matched exactly).
std::string language_display_name(std::string_view code);

}  // namespace tavn
