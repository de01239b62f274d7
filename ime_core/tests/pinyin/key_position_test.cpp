// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/key_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {
namespace {

// Checks the helpers that translate between graph nodes, keys and raw bytes, and those that search
// stored spellings and scan for apostrophes. The position tests take a real parse from parse() and
// sometimes overwrite its fields by hand, to reach a state that the input alone would not give.
// The spelling tests drain an iterator through matches(), which also checks the tag of each
// result.
const SyllableInventory& inventory() {
  static const SyllableInventory inv = build_syllable_inventory();
  return inv;
}

// Layout and several_keys are set; the other request fields keep their defaults. A failure is
// reported and yields an empty parse.
KeyParse parse(std::string_view raw, ChineseInputLayout layout) {
  KeyParseRequest request;
  request.layout = layout;
  request.several_keys = has_several_keys(raw);
  auto result = parse_chinese_keys(inventory(), raw, request);
  EXPECT_TRUE(result.has_value()) << raw;
  return result ? std::move(*result) : KeyParse{};
}

TEST(KeyPosition, LayoutOfAKeyRange) {
  const KeyParse digits = parse("2x6", ChineseInputLayout::digits);
  // The x is typed as a letter among digit keys, so it alone is exact.
  ASSERT_EQ(digits.exact, (std::vector<std::uint8_t>{0, 1, 0}));
  const RangeLayout as_digits{true, ChineseInputLayout::digits};
  const RangeLayout as_letters{true, ChineseInputLayout::letters};
  // When the keys of a range disagree, the first field is false and the layout falls back to
  // letters.
  const RangeLayout mixed{false, ChineseInputLayout::letters};
  EXPECT_EQ(all_marked_in_range(digits, 0, 1), as_digits);
  EXPECT_EQ(all_marked_in_range(digits, 1, 2), as_letters);
  EXPECT_EQ(all_marked_in_range(digits, 0, 3), mixed);
  EXPECT_EQ(all_marked_in_range(digits, 1, 3), mixed);
  // An empty range has no exact key and reports the layout of the parse.
  EXPECT_EQ(all_marked_in_range(digits, 2, 2), as_digits);

  KeyParse letters = parse("nihao", ChineseInputLayout::letters);
  letters.exact = {1, 0, 1, 1, 0};  // flags do not matter under letters
  for (std::size_t first = 0; first < 5; ++first) {
    for (std::size_t last = first; last <= 5; ++last) EXPECT_EQ(all_marked_in_range(letters, first, last), as_letters);
  }
}

TEST(KeyPosition, CountBelow) {
  const std::vector<std::uint16_t> values = {3, 7};
  // Counts the numbers below the bound that are not in the list: below 5 these are 0, 1, 2 and 4.
  // The bound itself is not below, so 3 gives 3. Applied to virtual nodes, this turns a node into
  // a key index.
  EXPECT_EQ(count_u16_below(values, 5), 4u);
  EXPECT_EQ(count_u16_below(values, 3), 3u);
  EXPECT_EQ(count_u16_below(values, 9), 7u);
  EXPECT_EQ(count_u16_below(values, 0), 0u);
  EXPECT_EQ(count_u16_below({}, 12), 12u);
}

TEST(KeyPosition, SkipApostrophes) {
  const std::string raw = "ni'hao";
  const KeyParse p = parse(raw, ChineseInputLayout::letters);
  ASSERT_EQ(p.key_offsets, (std::vector<std::uint64_t>{0, 1, 3, 4, 5}));
  EXPECT_EQ(skip_apostrophes(p, 0, raw), 0u);
  EXPECT_EQ(skip_apostrophes(p, 2, raw), 3u);
  // Node 5 lies behind the last key and maps to the length of the raw string.
  EXPECT_EQ(skip_apostrophes(p, 5, raw), 6u);

  // Apostrophes at the computed byte are passed over, however many.
  const std::string doubled = "ni''hao";
  KeyParse q = parse(doubled, ChineseInputLayout::letters);
  // The parser would give 4 here; the changed offset makes the helper step over both apostrophes
  // itself.
  q.key_offsets[2] = 2;  // a reading that points at the first apostrophe
  EXPECT_EQ(skip_apostrophes(q, 2, doubled), 4u);

  // With a cross midpoint at node 3, node 4 is key 3.
  KeyParse crossed = parse("nihao", ChineseInputLayout::letters);
  crossed.virtual_nodes = {3};
  EXPECT_EQ(skip_apostrophes(crossed, 4, "nihao"), 3u);
  // Six nodes minus one midpoint are five keys, so this is the end of the string.
  EXPECT_EQ(skip_apostrophes(crossed, 6, "nihao"), 5u);
}

std::vector<std::string> matches(std::span<const StoredSpelling> list, std::size_t start, std::string_view prefix,
                                 std::size_t from) {
  std::vector<std::string> out;
  auto it = stored_spelling_matches(list, start, prefix, from);
  while (auto m = it.next()) {
    // The returned index is the stored number with bit 31 flipped. The entry is found again by its
    // text, so the texts in a list must be unique.
    EXPECT_EQ(m->tagged_index ^ 0x80000000u, list[static_cast<std::size_t>(
                                                  std::find_if(list.begin(), list.end(),
                                                               [&](const StoredSpelling& s) { return s.first == m->text; }) -
                                                  list.begin())]
                                                  .second);
    out.emplace_back(m->text);
  }
  EXPECT_FALSE(it.next().has_value());  // finished stays finished
  return out;
}

TEST(KeyPosition, StoredSpellingMatches) {
  // The list has to be sorted. An apostrophe sorts before the letters, so xi'an comes first.
  const std::vector<StoredSpelling> list = {{"xi'an", 7}, {"xian", 3}, {"xiang", 0x80000001u}, {"xin", 5}};
  ASSERT_TRUE(std::is_sorted(list.begin(), list.end()));
  using V = std::vector<std::string>;
  EXPECT_EQ(matches(list, 1, "xian", 4), (V{"xian", "xiang"}));
  // The last argument is the offset from which a text must be free of apostrophes. From 2, xi'an
  // still shows its apostrophe and is skipped; from 3 just "an" is left and it matches.
  EXPECT_EQ(matches(list, 0, "xi", 2), (V{"xian", "xiang", "xin"}));
  EXPECT_EQ(matches(list, 0, "xi", 3), (V{"xi'an", "xian", "xiang", "xin"}));
  // A start equal to the list size is allowed and gives nothing.
  EXPECT_EQ(matches(list, 4, "xi", 2), V{});
  EXPECT_EQ(matches(list, 0, "zh", 2), V{});
  auto it = stored_spelling_matches(list, 2, "xiang", 5);
  const auto first = it.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->tagged_index, 1u);  // bit 31 inverted
}

TEST(KeyPosition, ApostropheScanOnLongTexts) {
  // The lengths include 0 and the values on both sides of 16, and the apostrophe visits each
  // position in turn.
  for (std::size_t length : {0u, 1u, 7u, 15u, 16u, 17u, 31u, 64u}) {
    std::string text(length, 'a');
    EXPECT_FALSE(has_apostrophe(text)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      text[at] = '\'';
      EXPECT_TRUE(has_apostrophe(text)) << length << " at " << at;
      text[at] = 'a';
    }
  }
  // Bytes next to the apostrophe's value are no apostrophes.
  EXPECT_FALSE(has_apostrophe(std::string(20, '&') + std::string(20, '(')));
  // 0xA7 is the apostrophe's 0x27 with the top bit set, so the comparison has to cover all eight
  // bits.
  EXPECT_FALSE(has_apostrophe(std::string(24, '\xA7')));
}

}  // namespace
}  // namespace tavn
