// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/personal_scoring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;

const std::string kSep(1, kPairSeparator);

EngineTables tables(const std::string& language = "mn_cyrl") {
  EngineTables t;
  t.language = language;
  t.words = {{"tea", 10}, {"milk", 20}, {"salt", 5}, {"bad", 1}};
  // "bad" is never associated, and "salt" never after "tea".
  t.assets["_block.tsv"] = "bad\tblock_assoc\ntea salt\tblock_assoc\n";
  t.extras = {{"green tea", 3}, {"a  b", 1}, {"", 1}};
  if (language == "zh") t.assets["_translit.tsv"] = "tea\tti\nmilk\tmilk\nsalt\tsalt\nbad\tbad\n";
  return t;
}

class PersonalScoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = loaded_engine::load_engine(dir_, tables());
    auto layer = std::make_shared<UserLayer>();
    // Cache total 15: a denominator of 20.
    layer->cache_total = 15.0;
    layer->cache_words = {{"milk", 4.0}, {"salt", 2.0}, {"bad", 10.0}};
    layer->cache_pairs = {{"tea" + kSep + "milk", 3.0}, {"tea" + kSep + "salt", 5.0}, {"milk" + kSep + "salt", 0.5}};
    // Unattached layer: unigram total 10, a denominator of 20.
    layer->volatile_count = 2.0;
    layer->volatile_total = 10.0;
    layer->volatile_words = {{"milk", 6.0}, {"salt", 1.0}, {"bad", 3.0}};
    layer->volatile_pairs.counts = {{"tea" + kSep + "salt", 4.0}, {"tea" + kSep + "milk", 1.0}};
    view_.layer = layer;
  }

  std::shared_ptr<UserModel> attach_model() {
    auto model = std::make_shared<UserModel>();
    model->case_fold = true;
    model->total = 3.0;
    model->unigram_total = 30.0;  // a denominator of 40
    model->unigrams = {{"milk", 8.0}, {"salt", 4.0}, {"bad", 2.0}, {"tea", 1.0}};
    model->bigrams.counts = {{"tea" + kSep + "salt", 10.0}, {"tea" + kSep + "milk", 1.0}, {"milk" + kSep + "tea", 9.0}};
    model->blocked_associations = {"tea"};
    model->blocked_association_pairs["milk"] = {"salt"};
    view_.user_model = model;
    return model;
  }

  testdata::TempDir dir_;
  EngineHandle view_;
};

TEST_F(PersonalScoringTest, CacheProbabilityTakesTheLargerOfPairAndWordOverTheSmoothedTotal) {
  const Engine& engine = *view_.engine;
  struct Case {
    const char* word;
    std::vector<std::string> context;
    double expected;
  };
  const Case cases[] = {
      {"milk", {}, 4.0 / 20},           // no previous word: the word alone
      {"milk", {"tea"}, 2 * 3.0 / 20},  // the pair counts twice
      {"salt", {"milk"}, 2.0 / 20},     // a weak pair leaves the word's own share
      {"salt", {"tea"}, 2.0 / 20},      // a blocked pair drops only the pair part
      {"bad", {}, 0.0},                 // never associated
      {"tea", {"milk"}, 0.0},           // unseen
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(cache_probability(engine, *view_.layer, c.word, c.context), c.expected) << c.word;
  }
  UserLayer empty = *view_.layer;
  empty.cache_total = 0.0;
  EXPECT_EQ(cache_probability(engine, empty, "milk", std::vector<std::string>{"tea"}), 0.0);
}

TEST_F(PersonalScoringTest, EvidenceChoosesTheCachePreviousWordAndItsSetsZeroOrCutTheContext) {
  ContextEvidence evidence;
  evidence.cache_context_word = "tea";
  evidence.blocked_phrases = {"salt"};
  evidence.blocked_continuations = {"milk"};
  const Engine& engine = *view_.engine;
  EXPECT_EQ(cache_probability_in_context(engine, *view_.layer, "salt", evidence), 0.0);
  EXPECT_DOUBLE_EQ(cache_probability_in_context(engine, *view_.layer, "milk", evidence), 4.0 / 20);
  evidence.blocked_continuations.clear();
  EXPECT_DOUBLE_EQ(cache_probability_in_context(engine, *view_.layer, "milk", evidence), 6.0 / 20);
  evidence.cache_context_word.reset();
  EXPECT_DOUBLE_EQ(cache_probability_in_context(engine, *view_.layer, "milk", evidence), 4.0 / 20);
}

TEST_F(PersonalScoringTest, UserProbabilityReadsTheUnattachedLayerWithTheEnginesBlocks) {
  struct Case {
    const char* word;
    std::vector<std::string> context;
    double expected;
  };
  const Case cases[] = {
      {"milk", {}, 6.0 / 20},         {"milk", {"tea"}, 6.0 / 20},  // the pair (2 x 1) is smaller
      {"salt", {"milk"}, 1.0 / 20},   {"salt", {"tea"}, 1.0 / 20},  // blocked pair: the word alone
      {"bad", {}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(user_probability(view_, c.word, c.context), c.expected) << c.word;
  auto layer = std::make_shared<UserLayer>(*view_.layer);
  layer->volatile_count = 0.0;
  view_.layer = layer;
  EXPECT_EQ(user_probability(view_, "milk", {}), 0.0);
}

TEST_F(PersonalScoringTest, AnAttachedModelUsesItsOwnBlocksAndLowerCasesWhenItFolds) {
  attach_model();
  struct Case {
    const char* word;
    std::vector<std::string> context;
    double expected;
  };
  const Case cases[] = {
      {"Milk", {}, 8.0 / 40},            // looked up lower-cased
      {"Salt", {"TEA"}, 2 * 10.0 / 40},  // pair and previous word lower-cased
      {"salt", {"Milk"}, 4.0 / 40},      // the model's blocked pair
      {"bad", {}, 2.0 / 40},             // the engine's blocks are not the model's
      {"tea", {"milk"}, 0.0},            // the model's blocked word, whatever the pair
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(user_probability(view_, c.word, c.context), c.expected) << c.word;
}

TEST_F(PersonalScoringTest, MixKeepsTheBaseShareLeftByTheUserAndCacheWeights) {
  const std::vector<std::string> after_tea = {"tea"};
  // Without a cache weight and without commits the base comes back unchanged.
  auto quiet = std::make_shared<UserLayer>();
  EngineHandle plain = view_;
  plain.layer = quiet;
  EXPECT_EQ(mix_user_and_cache(plain, "milk", 0.25, after_tea, nullptr), 0.25);

  // Any commit gives a non-Chinese engine's user model the weight 0.3; the cache takes gamma.
  view_.cache_weight = 0.15;
  EXPECT_DOUBLE_EQ(mix_user_and_cache(view_, "milk", 0.25, after_tea, nullptr),
                   0.25 * 0.55 + 0.3 * (6.0 / 20) + 0.15 * (2 * 3.0 / 20));

  // With evidence: the zero set adds no user part, the no-context set drops the previous word.
  ContextEvidence evidence;
  evidence.personal_context_word = "tea";
  evidence.cache_context_word = "tea";
  evidence.blocked_continuations = {"salt"};
  EXPECT_DOUBLE_EQ(mix_user_and_cache(view_, "salt", 0.5, after_tea, &evidence),
                   0.5 * 0.55 + 0.3 * (1.0 / 20) + 0.15 * (2.0 / 20));
  evidence.blocked_phrases = {"salt"};
  EXPECT_DOUBLE_EQ(mix_user_and_cache(view_, "salt", 0.5, after_tea, &evidence), 0.5 * 0.55);
}

TEST(PersonalScoringChinese, AChineseEnginesUserWeightGrowsWithTheUnigramTotal) {
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, tables("zh"));
  ASSERT_TRUE(view.engine && view.engine->chinese);
  auto layer = std::make_shared<UserLayer>();
  layer->cache_total = 1.0;
  layer->cache_words = {{"milk", 1.0}};
  view.layer = layer;
  view.cache_weight = 0.15;
  auto model = std::make_shared<UserModel>();
  model->total = 1.0;
  model->unigram_total = 20.0;  // u / (u + 20) = 1/2: the user weight is 0.15
  view.user_model = model;
  // The base keeps 0.7; neither source knows "tea".
  EXPECT_DOUBLE_EQ(mix_user_and_cache(view, "tea", 1.0, {}, nullptr), 0.7);
}

TEST_F(PersonalScoringTest, PhraseTokensSplitAtEverySpaceKeepingEmptyPieces) {
  const Engine& engine = *view_.engine;
  EXPECT_EQ(phrase_tokens(engine, 0).value(), (std::vector<std::string>{"green", "tea"}));
  EXPECT_EQ(phrase_tokens(engine, 1).value(), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(phrase_tokens(engine, 2).value(), (std::vector<std::string>{""}));
  EXPECT_FALSE(phrase_tokens(engine, 3).has_value());
}

}  // namespace
}  // namespace tavn
