// SPDX-License-Identifier: Apache-2.0
#include "session/builtin_emoji.h"

#include <algorithm>
#include <cstdint>

namespace tavn {
namespace {

// Row numbers in key order, for a binary search; keys are unique.
std::array<std::uint16_t, kBuiltinEmojiRowCount> make_key_order() {
  std::array<std::uint16_t, kBuiltinEmojiRowCount> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint16_t>(i);
  std::sort(order.begin(), order.end(),
            [](std::uint16_t a, std::uint16_t b) { return kBuiltinEmojiRows[a].key < kBuiltinEmojiRows[b].key; });
  return order;
}

}  // namespace

const BuiltinEmojiRow* builtin_emoji_row(std::string_view text) {
  static const std::array<std::uint16_t, kBuiltinEmojiRowCount> order = make_key_order();
  const auto found = std::lower_bound(order.begin(), order.end(), text,
                                      [](std::uint16_t row, std::string_view key) { return kBuiltinEmojiRows[row].key < key; });
  if (found == order.end() || kBuiltinEmojiRows[*found].key != text) return nullptr;
  return &kBuiltinEmojiRows[*found];
}

std::vector<std::string> builtin_emoji_for(std::span<const std::string> texts) {
  std::vector<std::string> taken;
  for (const std::string& text : texts) {
    const BuiltinEmojiRow* row = builtin_emoji_row(text);
    if (row == nullptr) continue;
    for (const std::string_view emoji : row->emoji) {
      if (emoji.empty() || std::find(taken.begin(), taken.end(), emoji) != taken.end()) continue;
      taken.emplace_back(emoji);
      if (taken.size() == kBuiltinEmojiLimit) return taken;
    }
  }
  return taken;
}

}  // namespace tavn
