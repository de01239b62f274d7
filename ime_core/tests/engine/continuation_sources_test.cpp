// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/continuation_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;

EngineTables tables() {
  EngineTables t;
  t.words = {{"ab", 5},   {"abc", 10},  {"abd", 5},    {"abq", 3},         {"abz", 1},
             {"xabk", 2}, {"xabc", 6},  {"efghx", 4},  {"efghxy", 4},      {"mnopefghxy", 50},
             {"tea", 1},  {"milk", 1},  {"lemon", 1},  {"klmnopqrs", 7},   {"klmnopqrst", 7}};
  // "abz" is never associated, and nothing offers "q" after "ab" or "salt" after "tea".
  t.assets["_block.tsv"] = "abz\tblock_assoc\nab q\tblock_assoc\ntea salt\tblock_assoc\nbad\tblock_assoc\n";
  return t;
}

class ContinuationSourcesTest : public ::testing::Test {
 protected:
  testdata::TempDir dir_;
  EngineHandle view_ = loaded_engine::load_engine(dir_, tables());
};

TEST_F(ContinuationSourcesTest, TrailingTextsUpToEightCharactersProposeTheRestsOfLongerWords) {
  const auto got = suffix_continuations(*view_.engine, std::vector<std::string>{"x", "ab"});
  ASSERT_TRUE(got) << describe_lexicon_damage(got.error());
  // "ab": the word itself (5) only in the denominator with the longer words (10 + 5 + 3 + 1);
  // the blocked word and the blocked pair are left out but counted. "xab": 2 + 6 over 8 + 1. A
  // rest found twice keeps its larger share.
  const ScoreMap expected = {{"c", 6.0 / 9}, {"d", 5.0 / 24}, {"k", 2.0 / 9}};
  ASSERT_EQ(got->size(), expected.size());
  for (const auto& [text, p] : expected) EXPECT_DOUBLE_EQ(got->at(text), p) << text;
}

TEST_F(ContinuationSourcesTest, TheWalkStopsBeyondEightCharacters) {
  // "x", then "efghx" (5 characters); adding "mnop" would make 9, so "mnopefghxy" is never asked.
  const auto joined = suffix_continuations(*view_.engine, std::vector<std::string>{"mnop", "", "efgh", "x"});
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, (ScoreMap{{"y", 4.0 / 8}, {"abk", 2.0 / 9}, {"abc", 6.0 / 9}}));
  // A last segment of nine characters tries nothing.
  const auto long_last = suffix_continuations(*view_.engine, std::vector<std::string>{"klmnopqrs"});
  ASSERT_TRUE(long_last);
  EXPECT_TRUE(long_last->empty());
  EXPECT_TRUE(suffix_continuations(*view_.engine, std::vector<std::string>{})->empty());
}

TEST_F(ContinuationSourcesTest, LearnedPairsYieldOnlyCandidatesThatNoBlockForbids) {
  const std::string sep(1, kPairSeparator);
  const TextMap<double> pairs = {{"tea" + sep + "milk", 2.0},  {"tea" + sep + "lemon", 1.5},
                                 {"tea" + sep + "salt", 3.0},  {"tea" + sep + "bad", 1.0},
                                 {"tea" + sep + "jam", 4.0},   {"tea" + sep + "sugar", -1.0},
                                 {"tea" + sep + "cake", 1.0},  {"tea" + sep + "bun", 2.0},
                                 {"teapot" + sep + "milk", 5.0}};
  const ScoreMap candidates = {{"milk", 0.0}, {"lemon", 0.0}, {"salt", 0.0}, {"bad", 0.0},
                               {"sugar", 0.0}, {"cake", 0.0}, {"bun", 0.0}};
  const auto sorted = [](std::vector<UserContinuation> got) {
    std::ranges::sort(got, {}, &UserContinuation::word);
    return got;
  };
  // Unattached: the engine's blocks; "jam" is no candidate, "sugar" has no positive mass.
  EXPECT_EQ(sorted(user_continuations(view_, pairs, "tea" + sep, "tea", candidates)),
            (std::vector<UserContinuation>{{"bun", 2.0}, {"cake", 1.0}, {"lemon", 1.5}, {"milk", 2.0}}));

  // Attached and folding: the model's blocks are matched with the previous word lower-cased, the
  // engine's with it as typed.
  auto model = std::make_shared<UserModel>();
  model->case_fold = true;
  model->blocked_associations = {"cake"};
  model->blocked_association_pairs["tea"] = {"bun"};
  view_.user_model = model;
  EXPECT_EQ(sorted(user_continuations(view_, pairs, "tea" + sep, "Tea", candidates)),
            (std::vector<UserContinuation>{{"lemon", 1.5}, {"milk", 2.0}, {"salt", 3.0}}));
}

}  // namespace
}  // namespace tavn
