// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prediction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;
using loaded_engine::kStart;

// Successors of "tea" with counts tied in pairs, and a sentence-start row.
EngineTables tables(std::uint32_t version, const std::string& language = "mn_cyrl") {
  EngineTables t;
  t.language = language;
  t.version = version;
  // The pairs tie here as well as in the row below: milk and mint have 20 and 4, salt and sugar 10
  // and 2. A score that mixes both counts therefore still ties.
  t.words = {{"tea", 40}, {"milk", 20}, {"mint", 20}, {"salt", 10}, {"sugar", 10}, {"lemon", 5}};
  t.rows = {{{"tea"}, {{"milk", 4}, {"mint", 4}, {"salt", 2}, {"sugar", 2}, {"lemon", 1}}},
            {{kStart}, {{"tea", 3}, {"milk", 1}}}};
  if (language == "zh") t.assets["_translit.tsv"] = "tea\tcha\nmilk\tnai\nmint\tbohe\nsalt\tyan\nsugar\ttang\nlemon\tningmeng\n";
  return t;
}

// Keeps the ranking and drops the scores, so comparing two lists also checks their order.
std::vector<std::string> texts(const std::vector<Prediction>& list) {
  std::vector<std::string> out;
  for (const Prediction& p : list) out.push_back(p.text);
  return out;
}

TEST(PredictionRoot, TheBestComeFirstEqualScoresBytewiseAndTheListIsCut) {
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, tables(4));
  // The cut after three falls inside a tied pair: salt and sugar both have count 2, and salt stays
  // because "sa" sorts before "su".
  const auto got = prediction_root(view, std::vector<std::string>{"tea"}, 3);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"milk", "mint", "salt"}));
  // Shows that the tie is real, so only the text can have put milk before mint.
  EXPECT_EQ((*got)[0].score, (*got)[1].score);
  EXPECT_GT((*got)[1].score, (*got)[2].score);
}

TEST(PredictionRoot, LimitZeroGivesNothingOnEveryPath) {
  struct Case {
    const char* what;
    EngineTables tables;
    std::vector<std::string> context;
  };
  const Case cases[] = {
      {"words, older lexicon", tables(4), {"tea"}},
      {"sentence start, older lexicon", tables(4), {}},
      {"Chinese, older lexicon", tables(4, "zh"), {"tea"}},
  };
  for (const Case& c : cases) {
    testdata::TempDir dir;
    const EngineHandle view = loaded_engine::load_engine(dir, c.tables);
    // The limit of 9 exceeds the six words, so nothing is cut. This call proves that the path has
    // predictions; without it, the empty list below could have another cause than the zero limit.
    const auto some = prediction_root(view, c.context, 9);
    ASSERT_TRUE(some) << c.what << ": " << some.error();
    EXPECT_FALSE(some->empty()) << c.what;
    const auto none = prediction_root(view, c.context, 0);
    ASSERT_TRUE(none) << c.what << ": " << none.error();
    EXPECT_TRUE(none->empty()) << c.what;
  }
}

TEST(PredictionRoot, AnEmptyContextOnAnOlderLexiconPredictsTheSentenceStartRow) {
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, tables(4));
  // Room is left for nine, yet only the two successors in the start row come back, 3 before 1.
  const auto got = prediction_root(view, {}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"tea", "milk"}));
}

TEST(PredictionRoot, ScoresThatAreNotFiniteAreLeftOut) {
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, tables(4));
  // A damaged count: u + 10 is 0, so every user probability divides by zero.
  auto model = std::make_shared<UserModel>();
  model->total = 1.0;
  model->unigram_total = -10.0;
  model->unigrams = {{"milk", 1.0}};
  view.user_model = model;
  const auto got = prediction_root(view, std::vector<std::string>{"tea"}, 9);
  ASSERT_TRUE(got) << got.error();
  // Infinite for "milk", NaN for the rest: none is ranked.
  for (const Prediction& p : *got) EXPECT_TRUE(std::isfinite(p.score)) << p.text;
  // The loop above names a word with a bad score but also passes on an empty list. This line
  // demands that all five successors of "tea" are gone.
  EXPECT_TRUE(got->empty());
}

}  // namespace
}  // namespace tavn
