// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed tables of typed marks: Chinese punctuation written in ASCII, the closing mark of a
// pair and the marks that close or trail a word.
#include <optional>
#include <string_view>

namespace tavn {

// The ASCII form of a Chinese mark (the whole text must be one of the table's texts).
std::optional<std::string_view> chinese_punct_to_ascii(std::string_view text);

// The mark that closes an opening mark of one character.
std::optional<std::string_view> closing_pair(std::string_view text);

// One character of the closing and trailing marks (ASCII, Chinese, Arabic and quotation marks).
bool is_closing_or_trailing_mark(std::string_view text);

}  // namespace tavn
