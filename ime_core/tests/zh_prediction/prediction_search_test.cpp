// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_search.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ime_core/base/utf8.h"
#include "kernel_fixture.h"

namespace tavn {
namespace {

using namespace kernel_fixture;

std::vector<std::string> surfaces(const std::vector<CandidateRecord>& records) {
  std::vector<std::string> out;
  for (const CandidateRecord& r : records) out.push_back(r.surface);
  return out;
}

// 国 and 民 only, each always followed by the other: every continuation has probability 1, so the
// tree is one chain. With `rule`, 国 may not follow 民, and the chain ends after one character.
std::shared_ptr<Engine> chain_engine(bool rule) {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"国", "民"});
  tables.counts = {3, 2};
  tables.bigrams = {{0, {{1, kS}}}, {1, {{0, kS}}}};
  tables.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  tables.trigrams = {};
  auto engine = with_segmentation(testdata::with_ngram_sums(testdata::engine_from_tables(tables)), "国\t3\n民\t2\n");
  if (rule) engine->assets.block.blocked_word_pairs = {{"民", {"国"}}};
  return engine;
}

struct Outcome {
  PredictionResult<void> result;
  SearchStats stats;
};

Outcome search(const std::shared_ptr<Engine>& eng, const PredictionContext& context, std::uint64_t n,
               const CancelFlag* cancel = nullptr, bool history = false) {
  auto src = source(eng, history);
  Outcome out;
  out.result = predict_search(*src, context, n, cancel, out.stats);
  return out;
}

TEST(PredictionSearch, ARootWithoutSupportEndsAtOnceWithNothing) {
  Options options;
  options.guo_row = true;
  auto eng = segmented_engine(options);
  eng->assets.block.blocked_words = {"人", "民"};
  const Outcome out = search(eng, {"国", false}, 5);
  ASSERT_TRUE(out.result.has_value()) << out.result.error().text;
  EXPECT_EQ(out.stats.state, "complete");
  EXPECT_EQ(out.stats.has_more, false);
  EXPECT_TRUE(out.stats.emitted.empty());
}

TEST(PredictionSearch, MoreWantedThanTheTreeHoldsExhaustsIt) {
  const Outcome out = search(chain_engine(true), {"国", false}, 3);
  ASSERT_TRUE(out.result.has_value()) << out.result.error().text;
  EXPECT_EQ(surfaces(out.stats.emitted), std::vector<std::string>{"民"});
  EXPECT_EQ(out.stats.rows.size(), 1u);
  EXPECT_EQ(out.stats.has_more, false);
  EXPECT_FALSE(out.stats.rows[0].frontier_open);
}

// Every node of the chain has probability 1, so the best candidate is the longest: 64 characters,
// the node that is never expanded.
TEST(PredictionSearch, ANodeOfSixtyFourUnitsIsNeverExpanded) {
  const Outcome out = search(chain_engine(false), {"国", false}, 1);
  ASSERT_TRUE(out.result.has_value()) << out.result.error().text;
  ASSERT_EQ(out.stats.emitted.size(), 1u);
  EXPECT_EQ(count_chars(out.stats.emitted[0].surface), 64u);
  EXPECT_TRUE(out.stats.emitted[0].surface.starts_with("民国民"));
  EXPECT_EQ(out.stats.has_more, true);
}

// 国 is followed by 民, and once in a billion by 𠀀, two UTF-16 units long. The node of 63 units
// that ends in 国 has one unit of room: 𠀀 is listed after it but is not counted, or the bundle
// would owe a child it cannot give.
TEST(PredictionSearch, OneUnitOfRoomCountsNoSupplementaryCharacter) {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"国", "民", "𠀀"});
  tables.counts = {3, 2, 1};
  tables.bigrams = {{0, {{1, kS - 1}, {2, 1}}}, {1, {{0, kS}}}};
  tables.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  tables.trigrams = {};
  const auto eng =
      with_segmentation(testdata::with_ngram_sums(testdata::engine_from_tables(tables)), "国\t3\n民\t2\n𠀀\t1\n");
  const Outcome out = search(eng, {"民", false}, 1);
  ASSERT_TRUE(out.result.has_value()) << out.result.error().text;
  ASSERT_EQ(out.stats.emitted.size(), 1u);
  EXPECT_EQ(count_chars(out.stats.emitted[0].surface), 64u);
  EXPECT_TRUE(out.stats.emitted[0].surface.starts_with("国民国"));
}

TEST(PredictionSearch, HasMoreOnceAnotherCandidateIsFound) {
  const auto eng = segmented_engine();
  for (const bool history : {false, true}) {
    SCOPED_TRACE(history ? "with history" : "without");
    const Outcome one = search(eng, {"人", false}, 1, nullptr, history);
    ASSERT_TRUE(one.result.has_value()) << one.result.error().text;
    EXPECT_EQ(one.stats.emitted.size(), 1u);
    EXPECT_EQ(one.stats.has_more, true);
    const Outcome three = search(eng, {"人", false}, 3, nullptr, history);
    ASSERT_TRUE(three.result.has_value()) << three.result.error().text;
    ASSERT_EQ(three.stats.emitted.size(), 3u);
    EXPECT_EQ(three.stats.emitted[0].surface, one.stats.emitted[0].surface);
    EXPECT_EQ(three.stats.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(three.stats.rows[i].surface, three.stats.emitted[i].surface);
  }
}

// The chain after 国 under the rule holds the one candidate 民: asked for exactly that many, or
// for more, the search ends with has_more false once the queue is empty.
TEST(PredictionSearch, HasMoreIsFalseWhenTheQueueEmptiesWithNothingElseFound) {
  struct Case {
    std::uint64_t desired;
    std::size_t emitted;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 1}}) {
    SCOPED_TRACE(c.desired);
    const Outcome out = search(chain_engine(true), {"国", false}, c.desired);
    ASSERT_TRUE(out.result.has_value()) << out.result.error().text;
    EXPECT_EQ(out.stats.state, "complete");
    EXPECT_EQ(out.stats.emitted.size(), c.emitted);
    EXPECT_EQ(out.stats.has_more, false);
  }
}

TEST(PredictionSearch, CancelledKeepsTheStateRunning) {
  CancelFlag cancel{1};
  const Outcome out = search(segmented_engine(), {"人", false}, 3, &cancel);
  ASSERT_FALSE(out.result.has_value());
  EXPECT_TRUE(out.result.error().is_cancelled());
  EXPECT_EQ(out.stats.state, "running");
  EXPECT_FALSE(out.stats.has_more.has_value());
}

TEST(NodeSurface, ReadsTheCharactersFromTheRootDown) {
  const std::vector<SearchNode> nodes = {
      {}, {0, 1, 1, ScaledInterval::one(), U'中'}, {1, 2, 3, ScaledInterval::one(), U'𠀀'}, {0, 1, 1, {}, U'人'}};
  EXPECT_EQ(node_surface(nodes, 0), "");
  EXPECT_EQ(node_surface(nodes, 2), "中𠀀");
  EXPECT_EQ(node_surface(nodes, 3), "人");
}

}  // namespace
}  // namespace tavn
