// SPDX-License-Identifier: Apache-2.0
#include "ime_core/proof_display/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

DisplayConversionTable table_of(std::initializer_list<std::pair<const char*, const char*>> rows,
                                std::size_t longest) {
  DisplayConversionTable table;
  for (const auto& [from, to] : rows) table.s2t_map.emplace(from, to);
  table.s2t_max_key_chars = longest;
  return table;
}

TEST(ResolveCandidateText, GreedyLongestMatch) {
  const DisplayConversionTable table =
      table_of({{"ab", "X"}, {"a", "Y"}, {"后", "後"}, {"头发", "頭髮"}, {"发", "發"}, {"头", "頭"}}, 2);
  struct Case {
    const char* text;
    const char* display;
  };
  const Case cases[] = {
      {"abc", "Xc"},  {"ac", "Yc"},         {"a", "Y"},          {"", ""},
      {"bab", "bX"},  {"aab", "YX"},        {"头发", "頭髮"},    {"发头", "發頭"},
      {"后头发后", "後頭髮後"},             {"zz😀", "zz😀"},  // characters without an entry pass through
  };
  for (const Case& c : cases) {
    auto display = resolve_candidate_text(&table, c.text, nullptr);
    ASSERT_TRUE(display.has_value()) << c.text;
    EXPECT_EQ(*display, c.display) << c.text;
  }
}

// A byte that begins no character is copied as it stands and no match reaches across it, also
// when the text ends inside a sequence (cut from a longer text, so a reader that ran on would see
// the rest of the character).
TEST(ResolveCandidateText, IllFormedBytesPassThroughAndEndTheMatches) {
  const DisplayConversionTable table = table_of({{"头发", "頭髮"}, {"发", "發"}, {"头", "頭"}}, 2);
  const std::string whole = "头\xFF发头发";
  struct Case {
    std::string text;
    std::string display;
  };
  const Case cases[] = {
      {whole, "頭\xFF發頭髮"},
      {whole.substr(0, 5), "頭\xFF\xE5"},  // ends inside 发
      {"\xE5\x8F" "头", "\xE5\x8F頭"},      // 发 without its last byte
      {"\x80头\xC0\xAF", "\x80頭\xC0\xAF"},
  };
  for (const Case& c : cases) {
    auto display = resolve_candidate_text(&table, c.text, nullptr);
    ASSERT_TRUE(display.has_value()) << testing::PrintToString(c.text);
    EXPECT_EQ(*display, c.display) << testing::PrintToString(c.text);
  }
}

TEST(ResolveCandidateText, NoTableOrAnEmptyOneLeavesTheTextAsItIs) {
  EXPECT_EQ(*resolve_candidate_text(nullptr, "头发ab", nullptr), "头发ab");
  const DisplayConversionTable empty = table_of({}, 0);
  EXPECT_EQ(*resolve_candidate_text(&empty, "头发ab", nullptr), "头发ab");
}

TEST(ResolveCandidateText, ATableLongerThanTheTextStillConverts) {
  // Nothing reaches the longest length while feeding; the flush decides everything.
  const DisplayConversionTable table = table_of({{"abcd", "Z"}, {"b", "B"}}, 4);
  EXPECT_EQ(*resolve_candidate_text(&table, "ab", nullptr), "aB");
  EXPECT_EQ(*resolve_candidate_text(&table, "xabcdb", nullptr), "xZB");
}

TEST(ConvertDisplayText, KeepsTheUndecidedTailPending) {
  const DisplayConversionTable table = table_of({{"ab", "X"}, {"a", "Y"}}, 2);
  PendingCodePoints pending;
  auto head = convert_display_text(&table, pending, "cca", nullptr);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(*head, "cc");
  EXPECT_EQ(pending, PendingCodePoints{U'a'});
  auto more = convert_display_text(&table, pending, "b", nullptr);
  EXPECT_EQ(*more, "X");
  EXPECT_TRUE(pending.empty());
  pending = {U'a'};
  EXPECT_EQ(*flush_display_text(&table, pending, nullptr), "Y");
}

TEST(ResolveCandidateText, ASetCancelFlagGivesNoText) {
  const DisplayConversionTable table = table_of({{"ab", "X"}}, 2);
  CancelFlag cancel{1};
  EXPECT_EQ(resolve_candidate_text(&table, "abc", &cancel).error(), "cancelled");
  EXPECT_EQ(resolve_candidate_text(nullptr, "abc", &cancel).error(), "cancelled");
  PendingCodePoints pending{U'a'};
  std::string out;
  EXPECT_EQ(display_convert_step(table, pending, out, &cancel).error(), "cancelled");
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(pending.size(), 1u);
}

}  // namespace
}  // namespace tavn
