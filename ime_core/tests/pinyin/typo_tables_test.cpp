// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/pinyin/syllable_inventory.h"
#include "inventory_fixture.h"

namespace tavn {
namespace {

using testing_support::shared_inventory;

using Readings = std::vector<std::pair<std::string, TypoKind>>;
// Pins the tables that read mistyped keys as syllables: the typo readings, each a syllable with
// the kind of slip, and the transpositions, where swapping two neighbouring letters of one
// syllable gives another. Each reading also has a source, the typed text that led to it, looked up
// by layout, keys and reading. The size test ties the readings to their sources by count, and the
// later tests follow single keys through both lookups, chiefly in the letter and digit layouts.
constexpr auto K = TypoKind::keystroke;
constexpr auto V = TypoKind::variant;

// Swaps each id for its text but keeps order and kind, so a whole reading list can be compared at
// once.
Readings readings(ChineseInputLayout layout, std::string_view keys) {
  Readings out;
  for (const TypoReading& r : shared_inventory().typo_readings(layout, keys)) {
    out.emplace_back(shared_inventory().syllables[r.syllable], r.kind);
  }
  return out;
}

// Adds up the list lengths, which exceeds the number of keys as soon as one key has several
// readings.
std::size_t entry_total(const auto& map) {
  std::size_t total = 0;
  for (const auto& [key, list] : map) total += list.size();
  return total;
}

TEST(PinyinTypoTables, SizesPerLayout) {
  const auto& inv = shared_inventory();
  struct Sizes {
    std::size_t typo_keys, typo_sources, swap_keys, swap_sources;
  };
  // In letters a key seldom has two typo readings (2461 keys, 2471 readings); on digits, where
  // letters share keys, 1162 keys carry 2334.
  const Sizes expected[3] = {{2461, 2471, 54, 54}, {1162, 2334, 100, 199}, {1831, 2441, 78, 101}};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(inv.typo_syllables[slot].size(), expected[slot].typo_keys) << slot;
    EXPECT_EQ(inv.typo_sources[slot].size(), expected[slot].typo_sources) << slot;
    // Every reading has its source text and nothing else does.
    EXPECT_EQ(entry_total(inv.typo_syllables[slot]), inv.typo_sources[slot].size()) << slot;
    EXPECT_EQ(inv.transposition_syllables[slot].size(), expected[slot].swap_keys) << slot;
    EXPECT_EQ(inv.transposition_sources[slot].size(), expected[slot].swap_sources) << slot;
    EXPECT_EQ(entry_total(inv.transposition_syllables[slot]), inv.transposition_sources[slot].size()) << slot;
  }
}

TEST(PinyinTypoTables, LetterReadings) {
  constexpr auto L0 = ChineseInputLayout::letters;
  // Keystroke slips here are swapped letters (hoa) or a doubled one (haoo). Variants are m for n
  // (bamg) and finals written out in full, as liou for liu or guei for gui. nei and nie are real
  // syllables and still read as each other.
  const std::vector<std::pair<std::string, Readings>> cases = {
      {"hoa", {{"hao", K}}},   {"haoo", {{"hao", K}}},     {"aa", {{"a", K}}},     {"zhaung", {{"zhuang", K}}},
      {"bamg", {{"bang", V}}}, {"liou", {{"liu", V}}},     {"jiou", {{"jiu", V}}}, {"guei", {{"gui", V}}},
      {"luen", {{"lun", V}}},  {"yuen", {{"yun", V}}},     {"nei", {{"nie", K}}},  {"nie", {{"nei", K}}},
  };
  for (const auto& [keys, expected] : cases) EXPECT_EQ(readings(L0, keys), expected) << keys;
  // A correct spelling gets no typo reading of itself.
  EXPECT_TRUE(readings(L0, "hao").empty());
  // 15 is the id of bang. The reading's kind is part of the lookup, so the source is asked for
  // with both.
  const std::string* source = shared_inventory().typo_source(L0, "bamg", {15, V});
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(*source, "bamg");
}

TEST(PinyinTypoTables, DigitReadingsGatherEveryTypoOnTheKeys) {
  const auto& inv = shared_inventory();
  constexpr auto L1 = ChineseInputLayout::digits;
  // The slips behind 22 are aa for a, ab for ba and ac for ca. ba and ca are listed although 22
  // also spells them correctly.
  EXPECT_EQ(readings(L1, "22"), (Readings{{"a", K}, {"ba", K}, {"ca", K}}));
  // The smallest typed text is kept for each reading: ab for ba, ac for ca.
  const auto source_of = [&](std::string_view syllable) {
    for (const TypoReading& r : inv.typo_readings(L1, "22")) {
      if (inv.syllables[r.syllable] == syllable) return *inv.typo_source(L1, "22", r);
    }
    // Returned when the reading is absent, so the comparison fails with a readable text.
    return std::string("missing");
  };
  EXPECT_EQ(source_of("a"), "aa");
  EXPECT_EQ(source_of("ba"), "ab");
  EXPECT_EQ(source_of("ca"), "ac");
}

TEST(PinyinTypoTables, Transpositions) {
  const auto& inv = shared_inventory();
  // 27 pairs that mirror each other, such as an and na or dui and diu; hence 54 keys with one
  // reading each.
  const std::vector<std::string> letters_keys = {
      "an",  "bei", "bie", "chou", "chuo", "cou", "cuo", "dai", "dei", "dia", "die", "diu", "dou", "dui",
      "duo", "en",  "er",  "gou",  "guo",  "hou", "huo", "kou", "kuo", "lai", "lei", "lia", "lie", "lou",
      "luo", "mei", "mie", "na",   "ne",   "nei", "nie", "nou", "nuo", "pei", "pie", "re",  "rou", "ruo",
      "shou", "shuo", "sou", "suo", "tei", "tie", "tou", "tuo", "zhou", "zhuo", "zou", "zuo"};
  std::vector<std::string> keys;
  for (const auto& [key, list] : inv.transposition_syllables[0]) keys.push_back(key);
  // Sorted first so that the comparison does not depend on the map's iteration order.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, letters_keys);
  const auto texts = [&](ChineseInputLayout layout, std::string_view key) {
    std::vector<std::string> out;
    for (SyllableId id : inv.transposition_readings(layout, key)) out.push_back(inv.syllables[id]);
    return out;
  };
  EXPECT_EQ(texts(ChineseInputLayout::letters, "na"), std::vector<std::string>{"an"});
  EXPECT_EQ(texts(ChineseInputLayout::letters, "an"), std::vector<std::string>{"na"});
  // 634 spells mei and nei, and swapping their last two letters gives mie and nie; eng comes from
  // neg, which falls on the same keys.
  EXPECT_EQ(texts(ChineseInputLayout::digits, "634"), (std::vector<std::string>{"eng", "mie", "nie"}));
  EXPECT_EQ(texts(ChineseInputLayout::digits, "643"), (std::vector<std::string>{"mei", "nei"}));
  const std::vector<std::pair<std::string, std::string>> sources = {{"eng", "neg"}, {"mie", "mei"}, {"nie", "nei"}};
  for (const auto& [syllable, typed] : sources) {
    // The id is the distance from the start of the list; the source lookup takes an id, not a
    // text.
    const auto id = static_cast<SyllableId>(
        std::find(inv.syllables.begin(), inv.syllables.end(), syllable) - inv.syllables.begin());
    const std::string* source = inv.transposition_source(ChineseInputLayout::digits, "634", id);
    ASSERT_NE(source, nullptr) << syllable;
    EXPECT_EQ(*source, typed);
  }
}

}  // namespace
}  // namespace tavn
