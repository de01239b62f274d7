// SPDX-License-Identifier: Apache-2.0
#include "ime_core/personal_pairs/personal_pairs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Set, this thread's next allocation sets the flag it points at: a cancel that arrives while a
// result is being built, as another thread would send it, but at a known point.
thread_local tavn::CancelFlag* g_cancel_at_allocation = nullptr;

}  // namespace

// Out of line, so that the compiler does not pair an inlined malloc with a library delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  // Replaces the global allocator for the whole test program; with the pointer null it is a plain
  // malloc. The pointer is thread-local, so allocations on other threads cannot trigger the
  // cancel.
  if (g_cancel_at_allocation != nullptr) {
    g_cancel_at_allocation->store(1);
    // Cleared at once, so one arming fires on exactly one allocation.
    g_cancel_at_allocation = nullptr;
  }
  // malloc(0) may return null, which would look like exhausted memory here, while operator new
  // must return a non-null pointer even for size zero. Hence at least one byte is requested.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Both forms are replaced along with operator new, because the compiler may call either one and
// the block has to go back to free.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace tavn {
namespace {

// 你 好 吗 are Chinese characters; "x" is not.
const std::string kNi = "\xE4\xBD\xA0";
// Each of these characters takes three bytes in UTF-8, so a byte-wise suffix can begin in the
// middle of one.
const std::string kHao = "\xE5\xA5\xBD";
const std::string kMa = "\xE5\x90\x97";

// Joins two words into the combined key under which add_word_count takes a pair.
std::string pair_key(std::string_view left, std::string_view right) {
  return std::string(left) + kPairSeparator + std::string(right);
}

// Copies into an ordered map, so comparisons do not depend on the iteration order of the source.
std::map<std::string, double> as_map(const TextMap<double>& words) { return {words.begin(), words.end()}; }

TEST(EndsWithAtCharBoundary, AnswersByEndingAndCharacters) {
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kHao, nullptr), EndingMatch::Yes);
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kNi + kHao, nullptr), EndingMatch::Yes);
  // An empty ending is answered with No, although every string formally ends with it.
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, "", nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary(kHao, kNi + kHao, nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kNi, nullptr), EndingMatch::No);
  // The bytes do match at the end, but the ending contains "x", and one character that is not
  // Chinese is enough for No.
  EXPECT_EQ(ends_with_at_char_boundary("ax" + kHao, "x" + kHao, nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary("abc", "bc", nullptr), EndingMatch::No);
  // The flag is set before the call and wins over an ending that would otherwise give Yes, as the
  // first check shows.
  CancelFlag cancel{1};
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kHao, &cancel), EndingMatch::Cancelled);
}

TEST(EndsWithAtCharBoundary, WholeCharactersOfChineseOnly) {
  const std::string jin = "\xE4\xBB\x8A", tian = "\xE5\xA4\xA9", qi = "\xE6\xB0\x94";  // 今 天 气
  struct Case {
    std::string haystack;
    std::string needle;
    EndingMatch expected;
  };
  // The repeated character in the first rows gives the comparison a near match one position too
  // early. In the last two rows the bytes agree with the end of the text, so a plain suffix test
  // would say yes; the character rules turn them down.
  const Case cases[] = {
      {jin + tian + tian + qi, tian + qi, EndingMatch::Yes},
      {jin + tian + tian + qi, qi + tian, EndingMatch::No},
      {jin + tian + tian + qi, jin + tian + tian + qi + kHao, EndingMatch::No},  // longer than the text
      {jin + tian + tian + qi, "", EndingMatch::No},
      {"ok" + tian + qi, "k" + tian + qi, EndingMatch::No},  // k is not Chinese
      {tian + qi, qi.substr(1), EndingMatch::No},            // the tail of a character is no ending
      {"\xFF" + qi, "\xFF" + qi, EndingMatch::No},          // neither is an ill-formed byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needle);
    EXPECT_EQ(ends_with_at_char_boundary(c.haystack, c.needle, nullptr), c.expected);
  }
}

TEST(BuildPersonalPairs, TheLongestLearnedSuffixOfChineseCharactersWins) {
  const std::string wo = "\xE6\x88\x91", men = "\xE4\xBB\xAC";  // 我 们
  struct Case {
    std::vector<std::string> left_words;
    std::string text;
    std::optional<std::string> context;
  };
  // In the second row "A" plus two characters is itself a learned left word and longer, yet the
  // match stops at the Chinese part. The last row has a learned word at the start of the text,
  // which does not count.
  const Case cases[] = {
      {{men, wo + men}, wo + men, wo + men},
      {{"A" + wo + men, wo + men}, "A" + wo + men, wo + men},  // A is not Chinese
      {{"", men}, "", std::nullopt},                            // the empty suffix is never looked up
      {{wo}, wo + men, std::nullopt},                           // a left word must end the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UserLayer layer;
    // Fills the map directly, which also allows an empty left word. Each follower is its left word
    // plus "next", so the result reveals which context supplied it.
    for (const std::string& left : c.left_words) layer.volatile_pairs.successors[left][left + "next"] = 1.0;
    const auto found = build_personal_pairs(nullptr, layer, c.text, nullptr);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->matched_word, c.context);
    if (c.context) {
      // One entry is expected even where a shorter suffix was learned too: followers of different
      // contexts are not merged.
      EXPECT_EQ(as_map(found->next_words), (std::map<std::string, double>{{*c.context + "next", 1.0}}));
    } else {
      EXPECT_TRUE(found->next_words.empty());
    }
  }
}

TEST(BuildPersonalPairs, WeightsAreCopiedUnchangedForTheCallerToFilter) {
  UserLayer layer;
  // Zero, negative and very large weights must come back as they are, so code that uses the result
  // cannot assume positive values.
  layer.volatile_pairs.successors[kHao] = {{"zero", 0.0}, {"negative", -2.0}, {"big", 1e300}};
  const auto found = build_personal_pairs(nullptr, layer, kHao, nullptr);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(as_map(found->next_words),
            (std::map<std::string, double>{{"big", 1e300}, {"negative", -2.0}, {"zero", 0.0}}));
}

TEST(BuildPersonalPairs, LongestChineseEndingOfTheLayerWins) {
  UserLayer layer;
  // The shorter context gets a follower of its own, "one", which must stay out of the result when
  // the two-character context matches.
  add_word_count(layer.volatile_pairs, pair_key(kHao, "one"), 1.0);
  add_word_count(layer.volatile_pairs, pair_key(kNi + kHao, "two"), 2.0);
  add_word_count(layer.volatile_pairs, pair_key(kNi + kHao, "three"), 3.0);

  const auto whole = build_personal_pairs(nullptr, layer, kNi + kHao, nullptr);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->matched_word, kNi + kHao);
  EXPECT_EQ(as_map(whole->next_words), (std::map<std::string, double>{{"three", 3.0}, {"two", 2.0}}));

  // The two-character ending is unknown here, so the lookup falls back to the last character.
  const auto shorter = build_personal_pairs(nullptr, layer, kMa + kHao, nullptr);
  ASSERT_TRUE(shorter.has_value());
  EXPECT_EQ(shorter->matched_word, kHao);
  EXPECT_EQ(as_map(shorter->next_words), (std::map<std::string, double>{{"one", 1.0}}));

  // No match is a success with an empty context and no words; an error is kept for cancellation.
  const auto none = build_personal_pairs(nullptr, layer, kMa, nullptr);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->matched_word.has_value());
  EXPECT_TRUE(none->next_words.empty());

  const auto empty = build_personal_pairs(nullptr, layer, "", nullptr);
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->matched_word.has_value());
}

TEST(BuildPersonalPairs, AnAttachedModelReplacesTheLayerAndNonChineseEndingsNeverMatch) {
  UserLayer layer;
  add_word_count(layer.volatile_pairs, pair_key(kHao, "layer"), 1.0);
  UserModel model;
  add_word_count(model.bigrams, pair_key(kHao, "model"), 4.0);
  // Has the highest weight and equals the whole text, so it would win if length or weight alone
  // decided. The "x" keeps it out, and the layer's own pair for the shorter ending is ignored
  // because a model is given.
  add_word_count(model.bigrams, pair_key("x" + kHao, "latin"), 9.0);

  const auto found = build_personal_pairs(&model, layer, "x" + kHao, nullptr);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->matched_word, kHao);
  EXPECT_EQ(as_map(found->next_words), (std::map<std::string, double>{{"model", 4.0}}));
}

TEST(BuildPersonalPairs, CancelledGivesNoPartialResult) {
  UserLayer layer;
  add_word_count(layer.volatile_pairs, pair_key(kHao, "one"), 1.0);
  // Set before the call, so it tests a request cancelled before any work was done.
  CancelFlag cancel{1};
  const auto result = build_personal_pairs(nullptr, layer, kHao, &cancel);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "cancelled");

  // Cancelled once the pairs are being copied.
  add_word_count(layer.volatile_pairs, pair_key(kHao, "two"), 2.0);
  CancelFlag late{0};
  // Armed after the setup above has made its allocations, so the next one on this thread belongs
  // to the call under test. The flag is still 0 on entry, which gets the call past any check made
  // at its start.
  g_cancel_at_allocation = &late;
  const auto copying = build_personal_pairs(nullptr, layer, kHao, &late);
  // Disarms the hook in case the call allocated nothing; otherwise the pointer would outlive the
  // local flag and a later allocation would write through it.
  g_cancel_at_allocation = nullptr;
  // Shows that the hook did fire, so the error below stems from a cancel that came in during the
  // call.
  EXPECT_EQ(late.load(), 1);
  ASSERT_FALSE(copying.has_value());
  EXPECT_EQ(copying.error(), "cancelled");
}

}  // namespace
}  // namespace tavn
