// SPDX-License-Identifier: Apache-2.0
#pragma once
// The JSON string writer of the realtime records and of the canonical choice and segment texts.
// Its bytes feed query identities, so it stays its own function, apart from every other escaper:
// only the quote, the backslash and characters below U+0020 (as \u00xx, lower case) are escaped.
#include <string>
#include <string_view>

namespace tavn {

std::string json_quote_string(std::string_view text);

// Same literal, appended to out (for writers that build a larger text).
void append_json_quoted(std::string& out, std::string_view text);

}  // namespace tavn
