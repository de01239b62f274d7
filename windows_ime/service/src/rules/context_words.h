// SPDX-License-Identifier: Apache-2.0
#pragma once
// The words before the caret that the Mongolian engines predict from.
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

// The last 4 words of the last sentence of Cyrillic Mongolian text.
std::vector<std::string> mn_cyrl_context_words(std::string_view text);

// The last 3 words of the last sentence of traditional-script text (glyph codes read as Unicode),
// split into stems and U+202F suffixes; the last 4 pieces.
std::vector<std::string> mvf_context_words(std::string_view text);

}  // namespace tavn
