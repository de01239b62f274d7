// SPDX-License-Identifier: Apache-2.0
#pragma once
// Greedy line filling shared by the texts that wrap after spaces, tabs, the Tibetan tsheg and
// CJK characters: the tool panels' rows and the translation window's status lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

// Whether a word ends after the character: tab, line feed, carriage return, space, the tsheg
// U+0F0B, and every character of U+2E80..U+9FFF, U+F900..U+FAFF and U+FF00..U+FFEF.
bool ends_wrap_word(char32_t c);

// The text cut into words (runs ending after ends_wrap_word) and put on lines: a word joins the
// current line while line_width of the line with it is at most width, else it starts the next
// line, so a word wider than width stands alone. A line feed ends its line. Lines keep their
// white space; the last line is there even when empty.
std::vector<std::string> wrap_words(std::string_view text, float width,
                                    const std::function<float(std::string_view)>& line_width);

}  // namespace tavn
