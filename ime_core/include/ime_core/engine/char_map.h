// SPDX-License-Identifier: Apache-2.0
#pragma once
// Rewriting a text character by character through a character table, such as the Chinese
// engine's traditional-to-simplified table.
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavn {

using CharTable = std::unordered_map<char32_t, char32_t>;

// Each character found in the table becomes its image, every other character stays; the byte
// length may change. A byte that begins no well-formed UTF-8 sequence is kept as it is.
std::string map_text_chars(const CharTable& table, std::string_view text);

}  // namespace tavn
