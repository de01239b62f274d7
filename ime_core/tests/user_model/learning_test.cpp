// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/learning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavn {
namespace {

using Codes = std::vector<std::pair<std::string, double>>;

// Adds every count to both unigram_total and total, so the two start equal and tests that need
// them to differ overwrite total afterwards. A repeated word would keep its last count while the
// totals took in both.
UserModel model_with(std::initializer_list<std::pair<const char*, double>> unigrams) {
  UserModel model;
  model.language = "zh";
  for (const auto& [word, count] : unigrams) {
    model.unigrams[word] = count;
    model.unigram_total += count;
    model.total += count;
  }
  return model;
}

TEST(Learning, SetBigramCountKeepsTheSuccessorIndexInStep) {
  PairTable pairs;
  // The key is the first word, the byte 0x1f and the second word. The literal is split because a
  // hex escape takes in every hex digit that follows, so an unbroken "\x1fb" would be read as one
  // escape.
  set_bigram_count(pairs, "a\x1f" "b", 2.5);
  set_bigram_count(pairs, "a\x1f" "c", 1);
  EXPECT_EQ(pairs.successors.at("a").at("b"), 2.5);
  // A count of 0 stays in the count table but leaves the successor index, which holds only
  // positive counts. NaN is treated the same way below, and removing the last successor removes
  // the whole row for "a".
  set_bigram_count(pairs, "a\x1f" "b", 0);
  EXPECT_EQ(pairs.counts.at("a\x1f" "b"), 0.0);
  EXPECT_FALSE(pairs.successors.at("a").contains("b"));
  set_bigram_count(pairs, "a\x1f" "c", std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(pairs.successors.contains("a"));
  set_bigram_count(pairs, "a\x1f" "d", 5e-324);
  EXPECT_EQ(pairs.successors.at("a").at("d"), 5e-324);
  // Keys without two non-empty halves change only the counts.
  for (const char* key : {"\x1f" "b", "a\x1f", "ab"}) {
    set_bigram_count(pairs, key, 3);
    EXPECT_EQ(pairs.counts.at(key), 3.0);
  }
  EXPECT_EQ(pairs.successors.size(), 1u);
  // The key splits at its first separator, so the rest, including the second separator, becomes
  // the successor.
  set_bigram_count(pairs, "x\x1fy\x1fz", 1);
  EXPECT_EQ(pairs.successors.at("x").at("y\x1fz"), 1.0);
  // add_word_count never takes a pair out of the index.
  add_word_count(pairs, "x\x1fy\x1fz", 0);
  EXPECT_EQ(pairs.successors.at("x").at("y\x1fz"), 1.0);
}

TEST(Learning, TakingBackASequenceRemovesWordsPairsAndTheirRows) {
  UserModel model = model_with({{"a", 2}, {"b", 1}});
  model.total = 3;
  set_bigram_count(model.bigrams, "a\x1f" "b", 1);
  model.display["b"] = "B";
  model.user_words.rows.push_back({"b", {{"bee", 1}}, 1});
  reindex_user_words(model.user_words);

  // Each word loses 1 and so does each adjacent pair. "b" reaches 0, which removes its unigram,
  // display form and user word row. The pair's key is erased as well, unlike a count set to 0
  // through set_bigram_count. Both totals drop from 3 to 1.
  unlearn_word_sequence(model, {"a", "b"});
  EXPECT_EQ(model.unigrams.at("a"), 1.0);
  EXPECT_FALSE(model.unigrams.contains("b"));
  EXPECT_FALSE(model.display.contains("b"));
  EXPECT_TRUE(model.user_words.rows.empty());
  EXPECT_TRUE(model.user_words.reading_index.empty());
  EXPECT_FALSE(model.bigrams.counts.contains("a\x1f" "b"));
  EXPECT_FALSE(model.bigrams.successors.contains("a"));
  EXPECT_EQ(model.total, 1.0);
  EXPECT_EQ(model.unigram_total, 1.0);
}

TEST(Learning, FractionalCountsAndTotalsNeverGoBelowZero) {
  UserModel model = model_with({{"half", 0.5}});
  model.total = 0.4;
  // Taking 1 from 0.5 would give -0.5, so the word is removed and the totals stop at 0.
  unlearn_word_sequence(model, {"half"});
  EXPECT_FALSE(model.unigrams.contains("half"));
  EXPECT_EQ(model.unigram_total, 0.0);
  EXPECT_EQ(model.total, 0.0);

  UserModel twice = model_with({{"w", 5}});
  set_bigram_count(twice.bigrams, "w\x1fw", 3);
  unlearn_word_sequence(twice, {"w", "w", "absent", "w"});
  EXPECT_EQ(twice.unigrams.at("w"), 2.0);
  // The unknown word costs nothing: only the three occurrences of w are subtracted from 5.
  EXPECT_EQ(twice.total, 2.0);
  // Only the adjacent (w, w) is taken back; "absent" breaks the chain for the last w.
  EXPECT_EQ(twice.bigrams.counts.at("w\x1fw"), 2.0);
  EXPECT_EQ(twice.bigrams.successors.at("w").at("w"), 2.0);
}

TEST(Learning, TakingBackLowersTheLastLargestCodeOfAUserWord) {
  // Counts of 5 keep all three words in the unigrams, so a user word row that disappears does so
  // because of its codes.
  UserModel model = model_with({{"w", 5}, {"v", 5}, {"e", 5}});
  model.user_words.rows.push_back({"w", {{"x", 3}, {"y", 3}, {"z", 1}}, 1});
  model.user_words.rows.push_back({"v", {{"only", 1}}, 1});
  model.user_words.rows.push_back({"e", {}, 1});
  reindex_user_words(model.user_words);
  unlearn_word_sequence(model, {"w"});
  // x and y tie at 3, and the later one, y, is lowered.
  EXPECT_EQ(model.user_words.find("w")->codes, (Codes{{"x", 3}, {"y", 2}, {"z", 1}}));
  unlearn_word_sequence(model, {"v"});
  EXPECT_EQ(model.user_words.find("v"), nullptr);
  unlearn_word_sequence(model, {"e"});
  EXPECT_EQ(model.user_words.find("e"), nullptr);
  ASSERT_EQ(model.user_words.rows.size(), 1u);
  // After the other rows go, the indexes must match what is left: w at position 0 and its three
  // readings.
  EXPECT_EQ(model.user_words.word_index.at("w"), 0u);
  EXPECT_EQ(model.user_words.reading_index.size(), 3u);
}

TEST(Learning, CaseFoldingLowersEachWordBeforeTheLookup) {
  UserModel folded = model_with({{"abc", 2}, {"\u03c3\u03bf\u03c6\u03bf\u03c2", 2}});
  folded.case_fold = true;
  // A final capital sigma lowers to the final form.
  unlearn_word_sequence(folded, {"Abc", "\u03a3\u039f\u03a6\u039f\u03a3"});
  EXPECT_EQ(folded.unigrams.at("abc"), 1.0);
  EXPECT_EQ(folded.unigrams.at("\u03c3\u03bf\u03c6\u03bf\u03c2"), 1.0);

  UserModel exact = model_with({{"abc", 2}});
  // Without case folding "Abc" is a different, unknown word, so the count of "abc" stays.
  unlearn_word_sequence(exact, {"Abc"});
  EXPECT_EQ(exact.unigrams.at("abc"), 2.0);
}

TEST(Learning, RevisionsAdvanceByOneUntilExhausted) {
  UserModel model;
  model.choice.model_revision = 41;
  EXPECT_EQ(next_model_revision(model).value(), 42u);
  // At the largest 64-bit value the next revision is refused, since adding 1 would wrap around to
  // 0.
  model.choice.model_revision = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(next_model_revision(model).error(), (ModelError{ModelErrorKind::InvalidData, "model revision exhausted"}));
}

TEST(Learning, ExcludedPairsAreFoundByExactBytes) {
  UserModel model;
  EXPECT_FALSE(is_excluded_pair(model, "a", "b"));
  // A first word with an empty set excludes nothing, just like one that is absent.
  model.blocked_association_pairs["a"] = {};
  EXPECT_FALSE(is_excluded_pair(model, "a", "b"));
  model.blocked_association_pairs["a"] = {"b"};
  EXPECT_TRUE(is_excluded_pair(model, "a", "b"));
  EXPECT_FALSE(is_excluded_pair(model, "A", "b"));
  EXPECT_FALSE(is_excluded_pair(model, "a", "bb"));
}

}  // namespace
}  // namespace tavn
