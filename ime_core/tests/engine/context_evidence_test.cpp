// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/context_evidence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using Texts = std::vector<std::string>;
using Weights = std::map<std::string, double>;

const std::string kNi = "\xE4\xBD\xA0";   // 你
const std::string kHao = "\xE5\xA5\xBD";  // 好
const std::string kMa = "\xE5\x90\x97";   // 吗

std::string key(const std::string& left, const std::string& right) { return left + kPairSeparator + right; }
Weights sorted(const TextMap<double>& words) { return {words.begin(), words.end()}; }

TEST(PairContinuations, TheLongestEndingWinsAndBadPairsAreIgnored) {
  const TextMap<double> pairs = {
      {key(kHao, "short"), 1.0},       {key(kNi + kHao, "long"), 2.0},
      {key(kNi + kHao, "zero"), 0.0},  {key(kNi + kHao, "negative"), -1.0},
      {key(kNi + kHao, "nan"), NAN},   {key(kNi + kHao, "inf"), INFINITY},
      {kNi + kHao, 1.0},               {key(kNi + kHao, ""), 1.0},
      {key("x" + kHao, "latin"), 5.0}, {key(kMa + kNi + kHao, "too long"), 5.0},
      {key("", "empty left"), 9.0},
  };
  const auto both = pair_continuations(kNi + kHao, pairs, nullptr);
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(both->matched_word, kNi + kHao);
  EXPECT_EQ(sorted(both->next_words), (Weights{{"long", 2.0}}));

  const auto last = pair_continuations(kMa + kHao, pairs, nullptr);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->matched_word, kHao);
  EXPECT_EQ(sorted(last->next_words), (Weights{{"short", 1.0}}));

  const auto none = pair_continuations(kMa, pairs, nullptr);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->matched_word, std::nullopt);
  EXPECT_TRUE(none->next_words.empty());

  CancelFlag cancel{1};
  EXPECT_EQ(pair_continuations(kHao, pairs, &cancel).error(), "cancelled");
}

struct EvidenceFixture {
  std::shared_ptr<Engine> engine;
  EngineHandle handle;

  EvidenceFixture() {
    testdata::ImlxTables tables;
    tables.words = {"a"};
    engine = testdata::engine_from_tables(tables);
    BlockTables& block = engine->assets.block;
    block.blocked_associations = {"x"};
    block.blocked_association_pairs = {{kHao, {"p"}}, {kMa, {"q"}}, {"o" + kHao, {"latin"}}};
    block.blocked_word_pairs = {{kNi + kHao, {"w"}}, {kNi, {"v"}}};
    handle = make_engine_handle(engine);
    auto layer = std::make_shared<UserLayer>();
    add_word_count(layer->volatile_pairs, key(kHao, "learned"), 3.0);
    layer->cache_pairs = {{key(kNi + kHao, "recent"), 2.0}};
    layer->cache_total = 4.0;
    handle.layer = layer;
  }
};

TEST(BuildContextEvidence, GathersLearnedCachedAndBlockedWords) {
  EvidenceFixture f;
  f.handle.cache_weight = 0.3;
  const auto evidence = build_context_evidence(f.handle, Texts{"abc", kNi + kHao}, nullptr);
  ASSERT_TRUE(evidence.has_value()) << evidence.error();
  EXPECT_EQ(evidence->personal_context_word, kHao);
  EXPECT_EQ(sorted(evidence->personal_successors), (Weights{{"learned", 3.0}}));
  EXPECT_EQ(evidence->cache_context_word, kNi + kHao);
  EXPECT_EQ(sorted(evidence->cache_successors), (Weights{{"recent", 2.0}}));
  EXPECT_EQ(evidence->blocked_phrases, (TextSet{"x"}));
  EXPECT_EQ(evidence->blocked_continuations, (TextSet{"p"}));
  EXPECT_EQ(evidence->blocked_word_continuations, (TextSet{"w"}));
}

TEST(BuildContextEvidence, NoCacheWithoutWeightOrTotal) {
  EvidenceFixture f;
  const auto without_weight = build_context_evidence(f.handle, Texts{kNi + kHao}, nullptr);
  ASSERT_TRUE(without_weight.has_value());
  EXPECT_EQ(without_weight->cache_context_word, std::nullopt);
  EXPECT_TRUE(without_weight->cache_successors.empty());

  f.handle.cache_weight = 0.3;
  auto layer = std::make_shared<UserLayer>(*f.handle.layer);
  layer->cache_total = 0.0;
  f.handle.layer = layer;
  const auto without_total = build_context_evidence(f.handle, Texts{kNi + kHao}, nullptr);
  ASSERT_TRUE(without_total.has_value());
  EXPECT_TRUE(without_total->cache_successors.empty());
}

TEST(BuildContextEvidence, AnAttachedModelAddsItsBlocksAndReplacesTheLayersPairs) {
  EvidenceFixture f;
  auto model = std::make_shared<UserModel>();
  model->blocked_associations = {"y"};
  model->blocked_association_pairs = {{kNi + kHao, {"r"}}, {kNi, {"s"}}};
  add_word_count(model->bigrams, key(kNi + kHao, "modelled"), 1.5);
  f.handle.user_model = model;
  const auto evidence = build_context_evidence(f.handle, Texts{kNi + kHao}, nullptr);
  ASSERT_TRUE(evidence.has_value());
  EXPECT_EQ(evidence->personal_context_word, kNi + kHao);
  EXPECT_EQ(sorted(evidence->personal_successors), (Weights{{"modelled", 1.5}}));
  EXPECT_EQ(evidence->blocked_phrases, (TextSet{"x", "y"}));
  EXPECT_EQ(evidence->blocked_continuations, (TextSet{"p", "r"}));
}

TEST(BuildContextEvidence, ANonChineseEndLeavesOnlyTheBlockedPhrases) {
  EvidenceFixture f;
  f.handle.cache_weight = 0.3;
  const auto evidence = build_context_evidence(f.handle, Texts{kNi + kHao + "o"}, nullptr);
  ASSERT_TRUE(evidence.has_value());
  EXPECT_EQ(evidence->personal_context_word, std::nullopt);
  EXPECT_EQ(evidence->cache_context_word, std::nullopt);
  EXPECT_EQ(evidence->blocked_phrases, (TextSet{"x"}));
  EXPECT_TRUE(evidence->blocked_continuations.empty());
  EXPECT_TRUE(evidence->blocked_word_continuations.empty());
}

TEST(BuildContextEvidence, CancelledGivesNoEvidence) {
  EvidenceFixture f;
  CancelFlag cancel{1};
  EXPECT_EQ(build_context_evidence(f.handle, Texts{kNi + kHao}, &cancel).error(), "cancelled");
}

}  // namespace
}  // namespace tavn
