// SPDX-License-Identifier: Apache-2.0
#include "typo_tables.h"

#include <algorithm>

namespace tavn {
namespace {

// Derives mistyped forms of every full spelling and alias and files them by typed keys for each
// layout. typo_texts_of makes swaps, doubled letters and variant endings, which go into the typo
// tables whatever they spell; the transposition tables take only swaps that land on the keys of a
// real syllable. Beside each list of readings, a source table keeps one letter text that explains
// it. Lists are collected first, then sorted and stripped of repeats.
struct TypoText {
  std::string text;
  TypoKind kind;
};

// Swaps of two differing neighbouring letters, in letter order.
std::vector<std::string> transpositions_of(std::string_view key) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    // Swapping two equal letters would give back the correct spelling.
    if (key[i] == key[i + 1]) continue;
    std::string text(key);
    std::swap(text[i], text[i + 1]);
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<TypoText> typo_texts_of(std::string_view key) {
  std::vector<TypoText> out;
  for (std::string& t : transpositions_of(key)) out.push_back({std::move(t), TypoKind::keystroke});
  // Doubles one letter at a time: "ba" gives "bba" and "baa".
  for (std::size_t i = 0; i < key.size(); ++i) {
    std::string text(key);
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(i), key[i]);
    out.push_back({std::move(text), TypoKind::keystroke});
  }
  if (key.size() >= 2) {
    static constexpr std::pair<std::string_view, std::string_view> kVariants[] = {
        {"ng", "mg"}, {"iu", "iou"}, {"ui", "uei"}, {"un", "uen"}};
    for (const auto& [ending, typed] : kVariants) {
      // Every listed ending has two letters, so cutting two is exact: "liu" becomes "liou" and
      // "bang" becomes "bamg".
      if (key.ends_with(ending)) out.push_back({std::string(key.substr(0, key.size() - 2)) += typed, TypoKind::variant});
    }
  }
  return out;
}

// Keeps the smallest text under the key.
template <class Map, class Key>
void keep_smallest(Map& map, Key&& key, const std::string& text) {
  // Because the smallest text wins, the result does not depend on the order in which the source
  // map is walked.
  auto [it, inserted] = map.try_emplace(std::forward<Key>(key), text);
  if (!inserted && text < it->second) it->second = text;
}

}  // namespace

void build_typo_tables(SyllableInventory& inv) {
  // Every layout-0 key is a full spelling or an alias.
  const auto& sources = inv.key_syllables[0];
  for (std::size_t slot = 0; slot < kChineseInputLayoutCount; ++slot) {
    const auto layout = static_cast<ChineseInputLayout>(slot);
    auto& typo_lists = inv.typo_syllables[slot];
    auto& typo_texts = inv.typo_sources[slot];
    auto& swap_lists = inv.transposition_syllables[slot];
    auto& swap_texts = inv.transposition_sources[slot];
    const auto& valid_keys = inv.key_syllables[slot];
    for (const auto& [key, ids] : sources) {
      for (const TypoText& typo : typo_texts_of(key)) {
        std::string mapped = map_layout_letters(typo.text, layout);
        auto& list = typo_lists[mapped];
        for (SyllableId id : ids) {
          const TypoReading reading{id, typo.kind};
          keep_smallest(typo_texts, TextTagKey{mapped, typo_source_tag(reading)}, typo.text);
          list.push_back(reading);
        }
      }
      const std::string mapped_key = map_layout_letters(key, layout);
      for (const std::string& swapped : transpositions_of(key)) {
        std::string mapped = map_layout_letters(swapped, layout);
        // On digits "ba" and "ab" are both "22", so that swap changes nothing and is skipped. With
        // letters "na" typed as "an" is kept, because "an" is itself a valid key.
        if (mapped == mapped_key || !valid_keys.contains(mapped)) continue;
        for (SyllableId id : ids) keep_smallest(swap_texts, TextTagKey{mapped, id}, swapped);
        // This moves mapped away, so the source texts above have to be stored first.
        auto& list = swap_lists[std::move(mapped)];
        list.insert(list.end(), ids.begin(), ids.end());
      }
    }
    for (auto& [text, list] : typo_lists) {
      std::sort(list.begin(), list.end(), [](const TypoReading& a, const TypoReading& b) {
        return a.syllable != b.syllable ? a.syllable < b.syllable : a.kind < b.kind;
      });
      // unique removes only neighbours, which is why the sort orders by syllable and then by kind.
      list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    for (auto& [text, list] : swap_lists) {
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
    }
  }
}

}  // namespace tavn
