// SPDX-License-Identifier: Apache-2.0
#pragma once
// What reading, expanding and undoing affix rules share: code-point text and the test and
// application of one rule to a word.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_data/hunspell_affixes.h"
#include "ime_core/base/utf8.h"

namespace tavn::builddata::affix_ops {

inline std::u32string decode(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte in UTF-8, so the byte count is enough room.
  out.reserve(text.size());
  while (!text.empty()) out.push_back(next_code_point(text));
  return out;
}

inline std::string encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// The flags must be sorted, or the binary search can miss one that is there. An unset flag is
// never held.
inline bool holds(const std::vector<AffixFlag>& sorted, std::optional<AffixFlag> flag) {
  return flag && std::binary_search(sorted.begin(), sorted.end(), *flag);
}

// The condition is tested on the whole word, before anything is stripped. An empty strip text
// matches any word.
inline bool suffix_applies(const AffixEntry& entry, std::u32string_view word) {
  if (word.size() < entry.strip.size() || !word.ends_with(entry.strip)) return false;
  return entry.condition.matches_end(word);
}

inline bool prefix_applies(const AffixEntry& entry, std::u32string_view word) {
  if (word.size() < entry.strip.size() || !word.starts_with(entry.strip)) return false;
  return entry.condition.matches_start(word);
}

// Call only after suffix_applies has accepted the word: the subtraction needs a word at least as
// long as the strip text. With strip "y" and add "ies", "city" becomes "cit" and then "cities".
inline std::u32string apply_suffix(const AffixEntry& entry, std::u32string_view word) {
  std::u32string out(word.substr(0, word.size() - entry.strip.size()));
  out += entry.add;
  return out;
}

// Unlike apply_suffix, this checks the strip text itself, because expand_stem also passes suffixed
// forms that prefix_applies has not seen. An empty result means the prefix does not fit.
inline std::u32string apply_prefix(const AffixEntry& entry, std::u32string_view word) {
  if (!word.starts_with(entry.strip)) return {};
  std::u32string out = entry.add;
  out += word.substr(entry.strip.size());
  return out;
}

}  // namespace tavn::builddata::affix_ops
