#include "ime_core/personal_pairs/personal_pairs.h"

#include <gtest/gtest.h>

#include <map>

namespace tavn {
namespace {

// 你 好 吗 are Chinese characters; "x" is not.
const std::string kNi = "\xE4\xBD\xA0";
const std::string kHao = "\xE5\xA5\xBD";
const std::string kMa = "\xE5\x90\x97";

std::string pair_key(std::string_view left, std::string_view right) {
  return std::string(left) + kPairSeparator + std::string(right);
}

std::map<std::string, double> as_map(const TextMap<double>& words) { return {words.begin(), words.end()}; }

TEST(EndsWithAtCharBoundary, AnswersByEndingAndCharacters) {
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kHao, nullptr), EndingMatch::Yes);
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kNi + kHao, nullptr), EndingMatch::Yes);
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, "", nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary(kHao, kNi + kHao, nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kNi, nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary("ax" + kHao, "x" + kHao, nullptr), EndingMatch::No);
  EXPECT_EQ(ends_with_at_char_boundary("abc", "bc", nullptr), EndingMatch::No);
  CancelFlag cancel{1};
  EXPECT_EQ(ends_with_at_char_boundary(kNi + kHao, kHao, &cancel), EndingMatch::Cancelled);
}

TEST(BuildPersonalPairs, LongestChineseEndingOfTheLayerWins) {
  UserLayer layer;
  add_word_count(layer.volatile_pairs, pair_key(kHao, "one"), 1.0);
  add_word_count(layer.volatile_pairs, pair_key(kNi + kHao, "two"), 2.0);
  add_word_count(layer.volatile_pairs, pair_key(kNi + kHao, "three"), 3.0);

  const auto whole = build_personal_pairs(nullptr, layer, kNi + kHao, nullptr);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->matched_word, kNi + kHao);
  EXPECT_EQ(as_map(whole->next_words), (std::map<std::string, double>{{"three", 3.0}, {"two", 2.0}}));

  const auto shorter = build_personal_pairs(nullptr, layer, kMa + kHao, nullptr);
  ASSERT_TRUE(shorter.has_value());
  EXPECT_EQ(shorter->matched_word, kHao);
  EXPECT_EQ(as_map(shorter->next_words), (std::map<std::string, double>{{"one", 1.0}}));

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
  add_word_count(model.bigrams, pair_key("x" + kHao, "latin"), 9.0);

  const auto found = build_personal_pairs(&model, layer, "x" + kHao, nullptr);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->matched_word, kHao);
  EXPECT_EQ(as_map(found->next_words), (std::map<std::string, double>{{"model", 4.0}}));
}

TEST(BuildPersonalPairs, CancelledGivesNoPartialResult) {
  UserLayer layer;
  add_word_count(layer.volatile_pairs, pair_key(kHao, "one"), 1.0);
  CancelFlag cancel{1};
  const auto result = build_personal_pairs(nullptr, layer, kHao, &cancel);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "cancelled");
}

}  // namespace
}  // namespace tavn
