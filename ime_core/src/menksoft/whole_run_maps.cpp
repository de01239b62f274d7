// SPDX-License-Identifier: Apache-2.0
#include "whole_run_maps.h"

#include <array>
#include <span>
#include <unordered_map>

#include "menksoft_tables.h"

namespace tavn::menksoft_maps {

namespace {

using menksoft_tables::RunPair;
// Keys and values point into the constant tables, so the maps own no text.
using RunMap = std::unordered_map<std::u32string_view, std::u32string_view>;

struct WholeRunMaps {
  std::array<RunMap, 3> to_unicode;
  std::array<RunMap, 3> to_glyphs;
};

const WholeRunMaps& maps() {
  static const WholeRunMaps built = [] {
    WholeRunMaps m;
    const std::array<std::span<const RunPair>, 3> tables = {
        menksoft_tables::kSyllablePairs, menksoft_tables::kSuffixPairs, menksoft_tables::kLongVowelPairs};
    for (std::size_t t = 0; t < tables.size(); ++t) {
      for (const RunPair& pair : tables[t]) {
        // emplace keeps the first entry of a repeated key, the table's own order.
        m.to_unicode[t].emplace(pair.glyphs, pair.unicode);
        m.to_glyphs[t].emplace(pair.unicode, pair.glyphs);
      }
    }
    return m;
  }();
  return built;
}

std::optional<std::u32string_view> find_first(const std::array<RunMap, 3>& in_order, std::u32string_view key) {
  for (const RunMap& map : in_order) {
    if (auto it = map.find(key); it != map.end()) return it->second;
  }
  return std::nullopt;
}

// No entry of either direction is longer than this; longer runs skip the hashing.
constexpr std::size_t kLongestEntry = 8;

}  // namespace

std::optional<std::u32string_view> unicode_of_run(std::u32string_view glyphs) {
  if (glyphs.size() < 2 || glyphs.size() > kLongestEntry) return std::nullopt;
  return find_first(maps().to_unicode, glyphs);
}

std::optional<std::u32string_view> glyphs_of_word(std::u32string_view unicode) {
  if (unicode.size() < 2 || unicode.size() > kLongestEntry) return std::nullopt;
  return find_first(maps().to_glyphs, unicode);
}

}  // namespace tavn::menksoft_maps
