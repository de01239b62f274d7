// SPDX-License-Identifier: Apache-2.0
#pragma once
// Emoji for words outside Chinese: a built-in table of 401 keywords in English, Chinese, Tibetan,
// both Mongolian scripts and the Arabic script, each with one or two emoji.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct BuiltinEmojiRow {
  std::string_view key;
  std::array<std::string_view, 2> emoji;  // the second empty when the row has one
};

inline constexpr std::size_t kBuiltinEmojiRowCount = 401;
inline constexpr std::size_t kBuiltinEmojiLimit = 3;

// In table order (tools/gen/builtin_emoji_table.py).
extern const std::array<BuiltinEmojiRow, kBuiltinEmojiRowCount> kBuiltinEmojiRows;

// The row whose key equals text, or none.
const BuiltinEmojiRow* builtin_emoji_row(std::string_view text);

// The emoji of the texts' rows in order, each once, at most three.
std::vector<std::string> builtin_emoji_for(std::span<const std::string> texts);

}  // namespace tavn
