// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/syllable_inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace tavn {
namespace {

using testing_support::shared_inventory;
// Pins the built pinyin inventory by exact numbers: the syllables and their ids, the spellings of
// each, and the per-layout tables that turn typed keys into syllables, open prefixes and
// abbreviations, plus the fuzzy alternatives. The tests read one shared inventory, and the helpers
// turn texts into ids and ids back into texts, so expectations can be written as plain pinyin. An
// id is an index into the syllable list, so reordering that list shifts the ids expected here.
// Per-layout arrays use slot 0 for letters, 1 for digits and 2 for paired letters.
constexpr auto kLetters = ChineseInputLayout::letters;
constexpr auto kDigits = ChineseInputLayout::digits;
constexpr auto kPaired = ChineseInputLayout::paired_letters;

// Walks the list, as the id is the index. An unknown text fails the test without stopping it: the
// 0 returned is the id of "a", so later checks then run on that syllable.
SyllableId id_of(std::string_view text) {
  const auto& syllables = shared_inventory().syllables;
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    if (syllables[i] == text) return static_cast<SyllableId>(i);
  }
  ADD_FAILURE() << "no syllable " << text;
  return 0;
}

// Keeps the order of the ids, so comparing the result with a list of texts checks order as well as
// content.
std::vector<std::string> texts_of(std::span<const SyllableId> ids) {
  std::vector<std::string> out;
  for (SyllableId id : ids) out.push_back(shared_inventory().syllables[id]);
  return out;
}

// Copies into a vector because std::span has no operator== to compare with.
std::vector<std::string> strings(std::span<const std::string> list) { return {list.begin(), list.end()}; }

TEST(SyllableInventory, SyllableListAndIds) {
  const auto& inv = shared_inventory();
  // Must stop the test on a mismatch, as the next lines index up to 413.
  ASSERT_EQ(inv.syllables.size(), 414u);
  EXPECT_EQ(inv.syllables[0], "a");
  EXPECT_EQ(inv.syllables[413], "wu");
  EXPECT_EQ(id_of("zhuang"), 283);
  // The ü of lve and nve is written v, which keeps every syllable within a to z, as the loop below
  // demands.
  EXPECT_EQ(id_of("lve"), 167);
  EXPECT_EQ(id_of("nve"), 141);
  EXPECT_EQ(id_of("ju"), 235);
  EXPECT_EQ(inv.max_syllable_len, 6u);
  for (const std::string& s : inv.syllables) {
    EXPECT_TRUE(s.size() >= 1 && s.size() <= 6) << s;
    for (char c : s) EXPECT_TRUE(c >= 'a' && c <= 'z') << s;
  }
}

TEST(SyllableInventory, SpellingCountsByKind) {
  const auto& inv = shared_inventory();
  ASSERT_EQ(inv.spellings.size(), 901u);
  // One entry more than there are syllables, from 0 up to the spelling count: the shape of an
  // offset table whose neighbouring entries bound one syllable's run.
  ASSERT_EQ(inv.spelling_start.size(), 415u);
  EXPECT_EQ(inv.spelling_start.front(), 0u);
  EXPECT_EQ(inv.spelling_start.back(), 901u);
  std::size_t by_kind[5] = {};
  for (const auto& s : inv.spellings) {
    by_kind[static_cast<int>(s.kind)]++;
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.abbreviated, s.kind == SpellingKind::initial || s.kind == SpellingKind::retroflex_initial);
  }
  // The five counts add up to the total: 414 + 2 + 16 + 411 + 58 = 901.
  EXPECT_EQ(by_kind[0], 414u);
  EXPECT_EQ(by_kind[1], 2u);
  EXPECT_EQ(by_kind[2], 16u);
  EXPECT_EQ(by_kind[3], 411u);
  EXPECT_EQ(by_kind[4], 58u);
}

TEST(SyllableInventory, SpellingsOfSyllables) {
  const auto& inv = shared_inventory();
  using K = SpellingKind;
  struct Case {
    std::string syllable;
    std::vector<SyllableSpelling> expected;
  };
  // The two numbers before the id are a group size and a place in it, counted apart for full and
  // abbreviated spellings. For lve the full group is lve and lue (2, places 0 and 1) and the
  // abbreviated one is l alone (1, place 0); for zhuang it is the abbreviated group that has two,
  // z and zh.
  const std::vector<Case> cases = {
      {"lve", {{"lve", 1, 2, 0, 167, false, K::full}, {"lue", 1, 2, 1, 167, false, K::alias}, {"l", 1, 1, 0, 167, true, K::initial}}},
      {"ju", {{"ju", 1, 2, 0, 235, false, K::full}, {"jv", 1, 2, 1, 235, false, K::v_alias}, {"j", 1, 1, 0, 235, true, K::initial}}},
      {"zhuang",
       {{"zhuang", 1, 1, 0, 283, false, K::full}, {"z", 1, 2, 0, 283, true, K::initial}, {"zh", 1, 2, 1, 283, true, K::retroflex_initial}}},
      {"a", {{"a", 1, 1, 0, 0, false, K::full}}},
  };
  for (const Case& c : cases) {
    const auto spellings = inv.spellings_of(id_of(c.syllable));
    // Copied into a vector so that the whole run is compared, order included.
    EXPECT_EQ(std::vector<SyllableSpelling>(spellings.begin(), spellings.end()), c.expected) << c.syllable;
  }
}

TEST(SyllableInventory, LayoutLetterMapping) {
  EXPECT_EQ(map_layout_letters("zhuang", kDigits), "948264");
  // Two letters share a key and are written as one of them: here h becomes g and n becomes b,
  // while z, u, a and g stand for themselves.
  EXPECT_EQ(map_layout_letters("zhuang", kPaired), "zguabg");
  EXPECT_EQ(map_layout_letters("zhuang", kLetters), "zhuang");
  // The apostrophe maps to a NUL, hence the explicit length 3. The literal is split because "\02"
  // would be read as one octal escape.
  EXPECT_EQ(map_layout_letters("a'b", kDigits), std::string("2\0" "2", 3));
  EXPECT_EQ(map_layout_letters("abcdefghijklmnopqrstuvwxyz", kDigits), "22233344455566677778889999");
  EXPECT_EQ(map_layout_letters("abcdefghijklmnopqrstuvwxyz", kPaired), "abcdedggujjlmbooqeatucqztz");
  // Capitals, hyphens and digits have no key either; each becomes a NUL, so the length of the text
  // is kept.
  EXPECT_EQ(map_layout_letters("A-1", kPaired), std::string(3, '\0'));
  // Values beyond the three layouts read as letters.
  EXPECT_EQ(map_layout_letters("Zh'", static_cast<ChineseInputLayout>(7)), "Zh'");
}

TEST(SyllableInventory, KeyMaps) {
  const auto& inv = shared_inventory();
  // 432 is 414 + 2 + 16, the first three spelling counts above. The other layouts have fewer keys
  // because spellings that fall on the same keys merge.
  EXPECT_EQ(inv.key_syllables[0].size(), 432u);
  EXPECT_EQ(inv.key_syllables[1].size(), 221u);
  EXPECT_EQ(inv.key_syllables[2].size(), 326u);
  using L = std::vector<std::string>;
  EXPECT_EQ(texts_of(inv.syllables_for_key(kLetters, "lue")), L{"lve"});
  // Both lve and its alias lue type as 583, yet the syllable is listed once.
  EXPECT_EQ(texts_of(inv.syllables_for_key(kDigits, "583")), (L{"lve", "jue"}));
  EXPECT_EQ(texts_of(inv.syllables_for_key(kDigits, "94")), (L{"xi", "zi", "yi"}));
  EXPECT_EQ(texts_of(inv.syllables_for_key(kDigits, "2")), L{"a"});
  // k shares the key of j and i that of u, so ku, ji and ju all type as ju.
  EXPECT_EQ(texts_of(inv.syllables_for_key(kPaired, "ju")), (L{"ku", "ji", "ju"}));
  // v is typed as c here, so jc is the alias jv and leads to ju.
  EXPECT_EQ(texts_of(inv.syllables_for_key(kPaired, "jc")), L{"ju"});
  EXPECT_TRUE(inv.syllables_for_key(kLetters, "zhuangg").empty());
}

TEST(SyllableInventory, OpenPrefixes) {
  const auto& inv = shared_inventory();
  EXPECT_EQ(inv.open_prefixes[0].size(), 235u);
  EXPECT_EQ(inv.open_prefixes[1].size(), 119u);
  EXPECT_EQ(inv.open_prefixes[2].size(), 175u);
  using L = std::vector<std::string>;
  // The prefix is given in its normal form: jv opens the syllables that begin with ju.
  EXPECT_EQ(strings(inv.open_prefixes_for(kLetters, "jv")), L{"ju"});
  EXPECT_EQ(strings(inv.open_prefixes_for(kLetters, "lu")), L{"lu"});
  EXPECT_EQ(strings(inv.open_prefixes_for(kDigits, "9")), (L{"w", "x", "y", "z"}));
  // zi is missing although it types as 94, since an open prefix needs a longer spelling to grow
  // into; zh is there for the opposite reason.
  EXPECT_EQ(strings(inv.open_prefixes_for(kDigits, "94")), (L{"xi", "yi", "zh"}));
  EXPECT_EQ(strings(inv.open_prefixes_for(kPaired, "a")), (L{"a", "s"}));
  EXPECT_EQ(strings(inv.open_prefixes_for(kLetters, "a")), L{"a"});
  // Nothing continues zhuang, while zhuan can still grow into it.
  EXPECT_TRUE(inv.open_prefixes_for(kLetters, "zhuang").empty());
  EXPECT_EQ(strings(inv.open_prefixes_for(kLetters, "zhuan")), L{"zhuan"});
  // The typed text shown for a prefix: a v-alias keeps its v, a prefix shared by several spellings
  // shows the smallest.
  ASSERT_NE(inv.open_prefix_source(kLetters, "jv", "ju"), nullptr);
  EXPECT_EQ(*inv.open_prefix_source(kLetters, "jv", "ju"), "jv");
  ASSERT_NE(inv.open_prefix_source(kDigits, "94", "zh"), nullptr);
  EXPECT_EQ(*inv.open_prefix_source(kDigits, "94", "zh"), "zh");
  ASSERT_NE(inv.open_prefix_source(kPaired, "a", "s"), nullptr);
  EXPECT_EQ(*inv.open_prefix_source(kPaired, "a", "s"), "s");
  // The last argument is the normal form from the list, not the typed text, so jv finds nothing.
  EXPECT_EQ(inv.open_prefix_source(kLetters, "jv", "jv"), nullptr);
}

TEST(SyllableInventory, FuzzyAlternatives) {
  const auto& inv = shared_inventory();
  std::size_t pairs = 0;
  // Counts directed pairs: a pair reachable from both sides adds two.
  for (const auto& [id, list] : inv.fuzzy_alternatives) pairs += list.size();
  EXPECT_EQ(inv.fuzzy_alternatives.size(), 239u);
  EXPECT_EQ(pairs, 360u);
  using F = std::vector<std::pair<std::string, FuzzyMask>>;
  auto alternatives = [&](std::string_view s) {
    F out;
    for (const auto& alt : inv.fuzzy_alternatives_of(id_of(s))) out.emplace_back(inv.syllables[alt.syllable], alt.bits);
    return out;
  };
  // The mask holds one bit for each confusion used, and a combined step adds them: zhang to zang
  // is 1, to zhan is 64, to zan is 1 + 64 = 65. The expected lists run in ascending mask order.
  EXPECT_EQ(alternatives("zhang"), (F{{"zang", 1}, {"zhan", 64}, {"zan", 65}}));
  EXPECT_EQ(alternatives("lan"), (F{{"nan", 8}, {"ran", 32}, {"lang", 64}, {"nang", 72}, {"rang", 96}}));
  EXPECT_EQ(alternatives("sen"), (F{{"shen", 4}, {"seng", 128}, {"sheng", 132}}));
  EXPECT_EQ(alternatives("liang"), (F{{"niang", 8}, {"lian", 512}, {"nian", 520}}));
  // Only real syllables are offered. Bit 32 alone would give len, which is absent, but together
  // with 128 it gives leng (160).
  EXPECT_EQ(alternatives("ren"), (F{{"reng", 128}, {"leng", 160}}));
  EXPECT_EQ(alternatives("fa"), (F{{"ha", 16}}));
  EXPECT_EQ(alternatives("hu"), (F{{"fu", 16}}));
  EXPECT_EQ(alternatives("ri"), (F{{"li", 32}}));
  EXPECT_EQ(alternatives("lv"), (F{{"nv", 8}}));
  EXPECT_EQ(alternatives("nve"), (F{{"lve", 8}}));
  EXPECT_EQ(alternatives("ang"), (F{{"an", 64}}));
  EXPECT_EQ(alternatives("jin"), (F{{"jing", 256}}));
  EXPECT_EQ(alternatives("xian"), (F{{"xiang", 512}}));
  EXPECT_EQ(alternatives("guan"), (F{{"guang", 1024}}));
  // Bit 2 alone would give cuang, which is not listed; cuan needs 2 + 1024 = 1026.
  EXPECT_EQ(alternatives("chuang"), (F{{"chuan", 1024}, {"cuan", 1026}}));
  EXPECT_TRUE(alternatives("a").empty());
  EXPECT_TRUE(alternatives("er").empty());
  // Ends in uan like guan, but has no uang partner to be confused with.
  EXPECT_TRUE(alternatives("juan").empty());
}

TEST(SyllableInventory, Abbreviations) {
  const auto& inv = shared_inventory();
  // With i, u and v absent, 23 single letters remain; zh, ch and sh make 26.
  EXPECT_EQ(inv.abbreviations.size(), 26u);
  for (std::string_view absent : {"i", "u", "v"}) EXPECT_FALSE(inv.abbreviations.contains(absent)) << absent;
  EXPECT_EQ(texts_of(inv.abbreviation_syllables(kLetters, "o")), std::vector<std::string>{"ou"});
  std::vector<SyllableId> z;
  for (SyllableId id = 267; id <= 286; ++id) z.push_back(id);
  // Copied before the second id range is added: zh covers only 267 to 286, whereas z covers those
  // 20 and the 17 from 340 to 356.
  std::vector<SyllableId> zh = z;
  for (SyllableId id = 340; id <= 356; ++id) z.push_back(id);
  const auto z_list = inv.abbreviation_syllables(kLetters, "z");
  EXPECT_EQ(std::vector<SyllableId>(z_list.begin(), z_list.end()), z);
  const auto zh_list = inv.abbreviation_syllables(kLetters, "zh");
  EXPECT_EQ(std::vector<SyllableId>(zh_list.begin(), zh_list.end()), zh);
  EXPECT_EQ(inv.abbreviation_keys[1].size(), 11u);
  // Eight single digits, then 94, 24 and 74 for zh, ch and sh, which make up the 11 keys.
  for (std::string_view key : {"2", "3", "4", "5", "6", "7", "8", "9", "94", "24", "74"}) {
    EXPECT_FALSE(inv.abbreviation_syllables(kDigits, key).empty()) << key;
  }
  EXPECT_EQ(inv.abbreviation_keys[2].size(), 16u);
  for (const auto& per_layout : inv.abbreviation_keys) {
    for (const auto& [key, list] : per_layout) EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << key;
  }
}

TEST(SyllableInventory, BuildIsRepeatable) {
  // A fresh build must equal the shared one in ids and in list order, so nothing in these tables
  // may depend on chance such as hash iteration order.
  const SyllableInventory again = build_syllable_inventory();
  const auto& inv = shared_inventory();
  EXPECT_EQ(again.syllables, inv.syllables);
  EXPECT_EQ(again.spellings, inv.spellings);
  EXPECT_EQ(again.key_syllables, inv.key_syllables);
  EXPECT_EQ(again.open_prefixes, inv.open_prefixes);
  EXPECT_EQ(again.typo_syllables, inv.typo_syllables);
  EXPECT_EQ(again.fuzzy_alternatives, inv.fuzzy_alternatives);
}

}  // namespace
}  // namespace tavn
