// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed knowledge of Mandarin pinyin that every Chinese key string is parsed against: the 414
// syllables, every way each may be typed, what each spelling becomes under the three keyboard
// layouts, unfinished prefixes, fuzzy pairs, abbreviations and typo tables. Built from constants,
// never changed afterwards, read by any number of threads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ime_core/input_events/syllable_spelling.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/pinyin/text_keys.h"

namespace tavn {

inline constexpr std::size_t kPinyinSyllableCount = 414;

struct FuzzyAlternative {
  SyllableId syllable = 0;
  FuzzyMask bits = 0;  // the initial pair's bit, the final pair's bit, or both
  friend bool operator==(const FuzzyAlternative&, const FuzzyAlternative&) = default;
};

struct TypoReading {
  SyllableId syllable = 0;
  TypoKind kind = TypoKind::keystroke;
  friend bool operator==(const TypoReading&, const TypoReading&) = default;
};

template <class T>
using PerLayout = std::array<T, kChineseInputLayoutCount>;

struct SyllableInventory {
  std::vector<std::string> syllables;
  std::vector<SyllableSpelling> spellings;
  std::vector<std::uint32_t> spelling_start;  // syllables + 1 entries

  // Mapped full spelling or alias -> syllables it spells.
  PerLayout<ShortTextMap<std::vector<SyllableId>>> key_syllables;
  // Mapped proper prefix -> the canonical prefixes it can grow into, sorted.
  PerLayout<ShortTextMap<std::vector<std::string>>> open_prefixes;
  // (mapped prefix, canonical prefix) -> the smallest typed prefix that produced the pair.
  PerLayout<TextPairMap<std::string>> open_prefix_sources;
  std::unordered_map<SyllableId, std::vector<FuzzyAlternative>> fuzzy_alternatives;
  // Abbreviation letters (single letters, zh, ch, sh) -> syllables.
  ShortTextMap<std::vector<SyllableId>> abbreviations;
  PerLayout<ShortTextMap<std::vector<SyllableId>>> abbreviation_keys;

  // Mapped typo text -> (syllable, kind), sorted, distinct.
  PerLayout<ShortTextMap<std::vector<TypoReading>>> typo_syllables;
  // (mapped typo text, typo_source_tag) -> the smallest typo text that produced the key.
  PerLayout<TextTagMap<std::string>> typo_sources;
  // Mapped transposition that is itself a valid key -> syllables, sorted, distinct.
  PerLayout<ShortTextMap<std::vector<SyllableId>>> transposition_syllables;
  // (mapped transposition, syllable) -> the smallest transposition that produced the key.
  PerLayout<TextTagMap<std::string>> transposition_sources;

  std::size_t max_syllable_len = 0;

  // Lookups of the parser and its readers; an absent key gives an empty list or nullptr.
  std::span<const SyllableSpelling> spellings_of(SyllableId id) const;
  std::span<const SyllableId> syllables_for_key(ChineseInputLayout layout, std::string_view keys) const;
  std::span<const std::string> open_prefixes_for(ChineseInputLayout layout, std::string_view keys) const;
  const std::string* open_prefix_source(ChineseInputLayout layout, std::string_view keys,
                                        std::string_view canonical) const;
  std::span<const FuzzyAlternative> fuzzy_alternatives_of(SyllableId id) const;
  std::span<const SyllableId> abbreviation_syllables(ChineseInputLayout layout, std::string_view keys) const;
  std::span<const TypoReading> typo_readings(ChineseInputLayout layout, std::string_view keys) const;
  const std::string* typo_source(ChineseInputLayout layout, std::string_view keys, TypoReading reading) const;
  std::span<const SyllableId> transposition_readings(ChineseInputLayout layout, std::string_view keys) const;
  const std::string* transposition_source(ChineseInputLayout layout, std::string_view keys,
                                          SyllableId id) const;
};

constexpr std::uint32_t typo_source_tag(TypoReading reading) {
  return (std::uint32_t{reading.syllable} << 8) | static_cast<std::uint32_t>(reading.kind);
}

// Same content on every call; cannot fail.
SyllableInventory build_syllable_inventory();

// The built-in syllable texts in id order.
std::span<const std::string_view> pinyin_syllable_texts();

// Maps a text byte by byte as the layout's keys see it; keeps the byte length. Under digits a-z
// go to 2-9, under paired letters each letter goes to the first letter of its key; any other byte
// becomes 0x00 under those two layouts.
std::string map_layout_letters(std::string_view text, ChineseInputLayout layout);
char map_layout_letter(char letter, ChineseInputLayout layout);

// Whether c is a key of the layout: a-z, 2-9, or a letter that is itself a pair key.
bool is_layout_key(char c, ChineseInputLayout layout);

// True when the text, mapped under the layout, equals the keys (without building the mapped text).
bool maps_to_keys(std::string_view text, ChineseInputLayout layout, std::string_view keys);

}  // namespace tavn
