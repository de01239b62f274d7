// SPDX-License-Identifier: Apache-2.0
#include "ime_core/inline_mix/inline_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Builds small tables from literal text and follows a row all the way: a line is split into key
// and value, the key goes byte by byte through a layout's transform, and the row is entered in a
// slot. A lookup takes a key that is already in the transformed alphabet. Where two rows end up
// with the same key, the rank at the end of their values decides which one stays.
const KeyTransform& letters() { return layout_key_transform(ChineseInputLayout::letters); }
const KeyTransform& digits() { return layout_key_transform(ChineseInputLayout::digits); }
const KeyTransform& pairs() { return layout_key_transform(ChineseInputLayout::paired_letters); }

// A slot of 0 is empty, so this counts the rows that were kept.
std::size_t used_slots(const InlineTable& table) {
  std::size_t n = 0;
  for (std::uint32_t slot : table.slots) n += slot != 0;
  return n;
}

TEST(InlineTable, TransformsAreTheLayoutKeyMappings) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  std::string phone, paired;
  for (char c : alphabet) {
    phone.push_back(static_cast<char>(digits()[static_cast<std::uint8_t>(c)]));
    paired.push_back(static_cast<char>(pairs()[static_cast<std::uint8_t>(c)]));
  }
  EXPECT_EQ(phone, "22233344455566677778889999");
  EXPECT_EQ(paired, "abcdedggujjlmbooqeatucqztz");
  // The counter is an int because a one-byte counter would wrap at 256 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(letters()[b], b);
    // Bytes other than a to z become 0 in both mappings, even the digits themselves: table keys
    // are written in letters and only the typed keys are digits.
    if (b < 'a' || b > 'z') {
      EXPECT_EQ(digits()[b], 0) << b;
      EXPECT_EQ(pairs()[b], 0) << b;
    }
  }
}

TEST(InlineTable, SkipsCommentsAndBlankLinesAndIndexesTheRest) {
  // Blank lines: empty, spaces, a tab, an ideographic space with a trailing CR-free space run.
  const std::string_view text =
      "# title\n"
      "\n"
      "   \n"
      "\t\n"
      "\xE3\x80\x80 \n"
      "#not a row\tx\t0\n"
      " # a row: the first byte is a space\n"
      "bare\n"
      "cat\tcat\t10\n"
      "dog\tDog";  // a final line without LF
  const InlineTable table = build_inline_table(text, letters());
  // Four of the ten lines are rows, and 4 plus 2 is 6, which fits the smallest size of 8. Counting
  // every line would give 15 and so 16 slots.
  EXPECT_EQ(table.slot_count(), 8u);
  EXPECT_EQ(used_slots(table), 4u);
  EXPECT_EQ(inline_table_lookup(table, "cat"), "cat\t10");
  EXPECT_EQ(inline_table_lookup(table, "dog"), "Dog");
  // A row without a TAB is found with an empty value, which differs from the nullopt of a key that
  // is not there.
  EXPECT_EQ(inline_table_lookup(table, "bare"), "");
  EXPECT_EQ(inline_table_lookup(table, " # a row: the first byte is a space"), "");
  EXPECT_EQ(inline_table_lookup(table, "#not a row"), std::nullopt);
  EXPECT_EQ(inline_table_lookup(table, "   "), std::nullopt);
  EXPECT_EQ(inline_table_lookup(table, ""), std::nullopt);
}

TEST(InlineTable, SlotCountIsThePowerOfTwoAtLeastHalfAgainTheRows) {
  // The half is rounded down: 11 rows need 11 + 5 = 16 slots and just fit, while 12 need 18 and
  // move on to 32. An empty table still gets 8.
  const std::vector<std::pair<std::size_t, std::size_t>> cases = {
      {0, 8}, {1, 8}, {5, 8}, {6, 16}, {11, 16}, {12, 32}, {21, 32}, {22, 64}};
  for (const auto& [rows, slots] : cases) {
    std::string text;
    for (std::size_t i = 0; i < rows; ++i) text += "k" + std::to_string(i) + "\tv\n";
    const InlineTable table = build_inline_table(text, letters());
    EXPECT_EQ(table.slot_count(), slots) << rows;
    EXPECT_EQ(used_slots(table), rows);
    // Every row is found again through its probe chain, wrapping at the end of the slots.
    for (std::size_t i = 0; i < rows; ++i) EXPECT_EQ(inline_table_lookup(table, "k" + std::to_string(i)), "v") << i;
  }
}

TEST(InlineTable, KeysEqualAfterTheTransformKeepTheLowestRankAndTheEarlierOnATie) {
  // Under phone digits act, bat and cat are all 228; ace and bad are 223.
  const std::string_view text =
      "act\tact\t10\n"
      "bat\tbat\t10\n"
      "cat\tCAT\t0\n"
      "ace\tace\t35\n"
      "bad\tbad\t20\n"
      "bad\tlater\t20\n";
  // For 228, act comes first with 10, bat ties and does not replace it, and CAT wins with 0. For
  // 223, bad with 20 beats ace with 35, and the later row ties and loses.
  const InlineTable phone = build_inline_table(text, digits());
  EXPECT_EQ(used_slots(phone), 2u);
  EXPECT_EQ(inline_table_lookup(phone, "228"), "CAT\t0");
  EXPECT_EQ(inline_table_lookup(phone, "223"), "bad\t20");
  EXPECT_EQ(inline_table_lookup(phone, "cat"), std::nullopt);  // keys are given in the digit alphabet

  // Letters map to themselves, so only the two bad rows meet and six rows fill five slots.
  const InlineTable plain = build_inline_table(text, letters());
  EXPECT_EQ(used_slots(plain), 5u);
  EXPECT_EQ(inline_table_lookup(plain, "bad"), "bad\t20");  // the earlier of two equal ranks
  EXPECT_EQ(inline_table_lookup(plain, "bat"), "bat\t10");
}

TEST(InlineTable, LookupNeedsTheWholeKey) {
  // Each key is the beginning of the next longer one, so a comparison that stopped at the shorter
  // length would return the wrong row.
  const InlineTable table = build_inline_table("abc\t1\nab\tc\t2\nabcd\n", letters());
  EXPECT_EQ(inline_table_lookup(table, "ab"), "c\t2");
  EXPECT_EQ(inline_table_lookup(table, "abc"), "1");
  EXPECT_EQ(inline_table_lookup(table, "abcd"), "");
  EXPECT_EQ(inline_table_lookup(table, "a"), std::nullopt);
  EXPECT_EQ(inline_table_lookup(table, "abcde"), std::nullopt);
  EXPECT_EQ(inline_table_lookup(table, "ab\tc"), std::nullopt);  // a TAB ends a key
  // A table that was never built must answer like one without a match.
  EXPECT_EQ(inline_table_lookup(InlineTable{}, "ab"), std::nullopt);
}

TEST(InlineTable, LinesAreReadUntrimmed) {
  const std::string_view text = " key \t value \t 3 \nlast";
  // The second argument is the byte offset where the line starts. The first TAB ends the key, and
  // later TABs stay in the value with their spaces.
  const InlineRow first = inline_table_line(text, 0);
  EXPECT_EQ(first.key, " key ");
  EXPECT_EQ(first.value, " value \t 3 ");
  const InlineRow last = inline_table_line(text, text.find("last"));
  EXPECT_EQ(last.key, "last");
  EXPECT_EQ(last.value, "");
}

TEST(InlineTable, RankIsTheNumberAfterTheLastTab) {
  // The largest 32-bit value stands for no usable rank. As the lowest rank wins, a row without a
  // number loses to one with a smaller rank.
  constexpr std::uint32_t none = 4294967295u;
  // One leading plus and leading zeros are accepted. A minus, a trailing space or letter, a number
  // past 32 bits, or a value with no TAB at all gives none.
  const std::vector<std::pair<std::string_view, std::uint32_t>> cases = {
      {"hello\t10", 10},        {"a\tb\t+35", 35},    {"x\t0", 0},
      {"x\t4294967295", none},  {"x\t4294967294", 4294967294u},
      {"x\t4294967296", none},  {"x\t99999999999999999999", none},
      {"x\t", none},            {"x\t+", none},       {"x\t-1", none},
      {"x\t1 ", none},          {"x\t1a", none},      {"10", none},
      {"", none},               {"x\t007", 7},
  };
  for (const auto& [value, rank] : cases) EXPECT_EQ(inline_rank(value), rank) << value;
}

}  // namespace
}  // namespace tavn
