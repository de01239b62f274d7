// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/key_position.h"

#include <algorithm>
#include <cstring>

namespace tavn {

RangeLayout all_marked_in_range(const KeyParse& parse, std::size_t first, std::size_t last) {
  if (layout_slot(parse.layout) == 0 || first >= last) return {true, parse.layout};
  const auto flags = std::span(parse.exact).subspan(first, last - first);
  if (std::find(flags.begin(), flags.end(), 1) == flags.end()) return {true, parse.layout};
  if (std::find(flags.begin(), flags.end(), 0) == flags.end()) return {true, ChineseInputLayout::letters};
  return {false, ChineseInputLayout::letters};
}

std::size_t count_u16_below(std::span<const std::uint16_t> values, std::size_t position) {
  const auto below = std::lower_bound(values.begin(), values.end(), position,
                                      [](std::uint16_t v, std::size_t p) { return std::size_t{v} < p; });
  return position - static_cast<std::size_t>(below - values.begin());
}

std::size_t skip_apostrophes(const KeyParse& parse, std::size_t node, std::string_view text) {
  const std::size_t key = count_u16_below(parse.virtual_nodes, node);
  std::size_t at = key < parse.key_offsets.size() ? parse.key_offsets[key] : parse.input_len;
  while (at < text.size() && text[at] == '\'') ++at;
  return std::min(at, text.size());
}

bool has_apostrophe(std::string_view text) {
  std::size_t i = 0;
  if (text.size() >= 16) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    constexpr std::uint64_t kApostrophes = kOnes * '\'';
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      const std::uint64_t x = word ^ kApostrophes;  // zero bytes where the apostrophes are
      if ((x - kOnes) & ~x & kHighs) return true;
    }
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '\'') return true;
  }
  return false;
}

std::optional<StoredSpellingMatch> StoredSpellingMatches::next() {
  while (!finished_ && next_ < list_.size()) {
    const StoredSpelling& entry = list_[next_++];
    const std::string_view text = entry.first;
    if (!text.starts_with(prefix_)) break;
    if (from_ <= text.size() && has_apostrophe(text.substr(from_))) continue;
    return StoredSpellingMatch{entry.second ^ 0x80000000u, text};
  }
  finished_ = true;
  return std::nullopt;
}

}  // namespace tavn
