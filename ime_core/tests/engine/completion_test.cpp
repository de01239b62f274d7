// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ime_core/engine/completion_sources.h"
#include "ime_core/engine/next_word_map.h"
#include "ime_core/engine/word_probability.h"
#include "ime_core/overlay/overlay_builder.h"
#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;

std::vector<std::string> texts(const std::vector<Prediction>& list) {
  std::vector<std::string> out;
  for (const Prediction& p : list) out.push_back(p.text);
  return out;
}

EngineTables tea_tables(const std::string& language = "mn_cyrl") {
  EngineTables t;
  t.language = language;
  if (language == "mvf") t.assets["_translit.tsv"] = "tea\tti\n";
  t.words = {{"tea", 40}, {"milk", 20}, {"mint", 20}, {"salt", 10}, {"sugar", 10}, {"lemon", 5}};
  t.rows = {{{"tea"}, {{"milk", 4}, {"mint", 4}, {"salt", 2}, {"sugar", 2}, {"lemon", 1}}}};
  return t;
}

CompletionContext context_for(const EngineHandle& view, std::string query) {
  return CompletionContext{view, *view.engine, std::move(query), {}, std::nullopt, std::nullopt, {}, false};
}

TEST(OrderCompletions, TheHeadTakesTheBestPinnedThenPreferredUpToTwoPlaces) {
  const std::vector<Prediction> sorted = {{"t1", 0.9}, {"t2", 0.8}, {"t3", 0.7}, {"t4", 0.6}};
  struct Case {
    TextSet preferred;
    TextSet pinned;
    std::uint32_t count;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{"t1", "t3"}, {"t4"}, 9, {"t4", "t1", "t2", "t3"}},
      {{"t3", "t4"}, {}, 9, {"t3", "t4", "t1", "t2"}},
      {{}, {}, 9, {"t1", "t2", "t3", "t4"}},
      // The pinned text is preferred too: it takes one head place only.
      {{"t4", "t3"}, {"t4"}, 9, {"t4", "t3", "t1", "t2"}},
      // A name without a score never reaches the list.
      {{"gone", "t2"}, {"gone"}, 9, {"t2", "t1", "t3", "t4"}},
      // Count 1: pinned, else preferred, else the best.
      {{"t2"}, {"t3"}, 1, {"t3"}},
      {{"t2"}, {}, 1, {"t2"}},
      {{}, {}, 1, {"t1"}},
      {{"t1"}, {"t4"}, 0, {}},
  };
  for (const Case& c : cases) {
    // Fed in reverse so the order comes from the sort, not from the input.
    std::vector<Prediction> input(sorted.rbegin(), sorted.rend());
    EXPECT_EQ(texts(order_completions(input, c.preferred, c.pinned, c.count)), c.want) << c.want.size();
  }
}

TEST(OrderCompletions, EqualScoresGoByTextBytewiseAPrefixFirst) {
  const std::vector<Prediction> input = {{"b", 0.5}, {"abc", 0.5}, {"ab", 0.5}, {"z", 0.9}};
  EXPECT_EQ(texts(order_completions(input, {}, {}, 9)), (std::vector<std::string>{"z", "ab", "abc", "b"}));
}

TEST(CompletionPool, RaiseTouchSeedAndStoreKeepTheirOwnRules) {
  CompletionPool pool;
  pool.raise("neg", -0.5);  // a new entry starts at 0.0 and keeps the larger value
  pool.raise("x", 0.3);
  pool.raise("x", 0.2);
  pool.raise("x", std::nan(""));
  pool.seed("x", 0.9);  // already pooled: unchanged
  pool.seed("y", 1e-9);
  pool.touch("y");
  pool.touch("t");
  pool.store("x", 0.1);  // replaces even a greater value
  EXPECT_EQ(pool.scores, (ScoreMap{{"neg", 0.0}, {"x", 0.1}, {"y", 1e-9}, {"t", 0.0}}));
}

TEST(CompletionRoot, AnEmptyOrEmptiedTextIsAnsweredByThePredictionQuery) {
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, tea_tables("kk_arab"));
  const std::vector<std::string> context = {"tea"};
  const auto predicted = prediction_root(view, context, 3);
  ASSERT_TRUE(predicted) << predicted.error();
  ASSERT_FALSE(predicted->empty());
  for (const std::string typed : {"", "\xD9\x8B" /* U+064B, a mark normalisation strips */}) {
    const auto got = completion_root(view, typed, context, 3);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, *predicted);
  }
}

TEST(CompletionRoot, PrefixWordsAndContinuationsArePooledAndPreferred) {
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, tea_tables());
  const double total = static_cast<double>(view.engine->lexicon.total_count);
  // Without a context the prefix words weigh 0.16 of their unigram share.
  auto got = completion_root(view, "m", {}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, (std::vector<Prediction>{{"milk", 0.16 * (20 / total)}, {"mint", 0.16 * (20 / total)}}));
  // After "tea" their continuation scores are larger and win.
  got = completion_root(view, "m", std::vector<std::string>{"tea"}, 9);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(texts(*got), (std::vector<std::string>{"milk", "mint"}));
  const std::vector<std::string> tea = {"tea"};
  EXPECT_EQ((*got)[0].score, next_word_map(view, tea).value().at("milk"));
  EXPECT_GT((*got)[0].score, 0.16 * (20 / total));
}

TEST(CompletionRoot, AFrequentExactKeyWordIsPinnedAheadOfBetterScoredWords) {
  testdata::TempDir dir;
  EngineTables t;
  t.words = {{"milk", 5000}, {"mint", 4000}, {"salt", 1000}};
  t.assets["_translit.tsv"] = "salt\tmi\n";
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  const auto got = completion_root(view, "mi", {}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"salt", "milk", "mint"}));
  EXPECT_LT((*got)[0].score, (*got)[2].score);
}

TEST(CompletionRoot, NumericContextCountsOnlyAfterANumberOrLatinWord) {
  testdata::TempDir dir;
  EngineTables t = tea_tables();
  t.assets["_suffix_raw.tsv"] = "salt\t3\n";
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  const std::uint32_t salt = lookup_word_id(*view.engine, "salt").value().id;
  const double plain = 0.16 * unigram_probability(*view.engine, salt, false).value();
  const double numeric = 0.16 * unigram_probability(*view.engine, salt, true).value();
  ASSERT_NE(plain, numeric);
  struct Case {
    std::vector<std::string> context;
    double want;
  };
  const Case cases[] = {{{"12"}, numeric}, {{"abc"}, numeric}, {{"<s>"}, plain}, {{}, plain}};
  for (const Case& c : cases) {
    const auto got = completion_root(view, "sa", c.context, 9);
    ASSERT_TRUE(got) << got.error();
    ASSERT_EQ(texts(*got), (std::vector<std::string>{"salt"})) << c.context.size();
    EXPECT_EQ(got->front().score, c.want) << (c.context.empty() ? "" : c.context[0]);
  }
}

TEST(CompletionRoot, ABlockedFollowerOfTheLastContextWordIsDropped) {
  testdata::TempDir dir;
  EngineTables t = tea_tables();
  // Only a blocked word's pair drops its follower; a blocked association's pair does not.
  t.assets["_block.tsv"] = "tea salt\tblock_word\ntea sugar\tblock_assoc\n";
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  auto got = completion_root(view, "s", std::vector<std::string>{"tea"}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"sugar"}));
  got = completion_root(view, "s", std::vector<std::string>{"milk"}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"salt", "sugar"}));
}

// With a source-model lexicon the context's evidence names the blocked followers: those of the
// blocked words' pairs only, matched against the whole context's end.
TEST(CompletionRoot, WithEvidenceTheBlockedWordsFollowersOfTheContextAreDropped) {
  const std::string ren = "\xE4\xBA\xBA";                       // 人
  const std::string renmin = "\xE4\xBA\xBA\xE6\xB0\x91";       // 人民
  const std::string zhongguo = "\xE4\xB8\xAD\xE5\x9B\xBD";     // 中国
  EngineTables t;
  t.language = "zh";
  t.version = 5;
  t.words = {{ren, 50}, {renmin, 25}, {zhongguo, 25}};
  t.rows = {{{loaded_engine::kStart}, {{zhongguo, 500000000}}}, {{zhongguo}, {{renmin, 500000000}}}};
  t.assets["_segmentation.tsv"] = ren + "\t50\n" + renmin + "\t25\n" + zhongguo + "\t25\n";
  t.assets["_translit.tsv"] = ren + "\tren\n" + renmin + "\trenmin\n" + zhongguo + "\tzhongguo\n";
  t.assets["_block.tsv"] = zhongguo + " " + ren + "\tblock_word\n" + zhongguo + " " + renmin + "\tblock_assoc\n";
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  ASSERT_TRUE(view.engine && view.engine->chinese);
  struct Case {
    std::vector<std::string> context;
    std::vector<std::string> pooled;
  };
  const Case cases[] = {
      {{}, {ren, renmin}},
      {{zhongguo}, {renmin}},
      {{"\xE5\x9C\xA8" + zhongguo}, {renmin}},  // 在中国: the pair's word ends the context
      {{ren}, {ren, renmin}},
  };
  for (const Case& c : cases) {
    const auto got = completion_root(view, ren, c.context, 9);
    ASSERT_TRUE(got) << got.error();
    std::vector<std::string> pooled = texts(*got);
    std::sort(pooled.begin(), pooled.end());
    EXPECT_EQ(pooled, c.pooled) << (c.context.empty() ? "" : c.context[0]);
  }
}

TEST(CompletionRoot, LearnedWordsArePooledFromTheAttachedModelOrTheLayer) {
  testdata::TempDir dir;
  EngineTables t = tea_tables();
  t.assets["_block.tsv"] = "sap\tblock_assoc\n";
  EngineHandle view = loaded_engine::load_engine(dir, t);
  auto layer = std::make_shared<UserLayer>();
  layer->volatile_words = {{"sago", 1.0}, {"salt", 1.0}, {"sap", 1.0}, {"tin", 1.0}};
  view.layer = layer;
  auto got = completion_root(view, "sa", {}, 9);
  ASSERT_TRUE(got) << got.error();
  // "salt" is a vocabulary word and "sap" blocked: only "sago" comes from the layer.
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"salt", "sago"}));

  auto model = std::make_shared<UserModel>();
  model->unigrams = {{"sake", 2.0}, {"xq", 1.0}, {"sap", 1.0}};
  model->display = {{"xq", "Sa-xq"}};
  model->blocked_associations = {"sap"};
  model->total = 4.0;
  model->unigram_total = 4.0;
  view.user_model = model;
  CompletionPool pool;
  const CompletionContext q = context_for(view, "Sa");
  ASSERT_TRUE(complete_user_words(q, pool));
  EXPECT_EQ(pool.scores, (ScoreMap{{"Sa-xq", 0.0}}));
  EXPECT_TRUE(pool.preferred.contains("Sa-xq"));
  got = completion_root(view, "sa", {}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(texts(*got), (std::vector<std::string>{"sake", "salt"}));
}

TEST(CompletionSources, TheTibetanSyllableIsSeededOnlyWhenUnscored) {
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, tea_tables("bo"));
  const std::string ka = "\xE0\xBD\x80";       // U+0F40
  const std::string kha = "\xE0\xBD\x81";      // U+0F41
  const std::string tsheg = "\xE0\xBC\x8B";    // U+0F0B
  {
    CompletionPool pool;
    complete_tibetan_syllable(context_for(view, ka + tsheg + kha), pool);
    EXPECT_EQ(pool.scores, (ScoreMap{{ka, 1e-9}}));
  }
  {
    CompletionPool pool;
    pool.raise(ka, 0.5);
    complete_tibetan_syllable(context_for(view, ka + tsheg + kha), pool);
    EXPECT_EQ(pool.scores, (ScoreMap{{ka, 0.5}}));
  }
  {
    CompletionPool pool;
    complete_tibetan_syllable(context_for(view, tsheg + ka), pool);
    EXPECT_TRUE(pool.scores.empty());
  }
  const auto got = completion_root(view, ka + tsheg + kha, {}, 9);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, (std::vector<Prediction>{{ka, 1e-9}}));
}

TEST(CompletionSources, OverlayHitsWeighByMatchKindAndLanguage) {
  struct Case {
    std::string language;
    std::string overlay;  // one entry "w"
    double factor;
    bool preferred;
    bool pinned;
  };
  // Against the query "ab": on mvf the reading "ab" is exact, "abc" a prefix and "ax bx" initials;
  // elsewhere the entry text is matched.
  const Case cases[] = {
      {"mvf", "w\tab\t5", 4.0, true, true},
      {"mvf", "w\tabc\t5", 0.5, false, false},
      {"mvf", "w\tax bx\t5", 0.5, true, true},
      {"mn_cyrl", "abw\t\t5", 1.0, true, false},
  };
  for (const Case& c : cases) {
    testdata::TempDir dir;
    EngineHandle view = loaded_engine::load_engine(dir, tea_tables(c.language));
    const std::string text = c.overlay.substr(0, c.overlay.find('\t'));
    auto overlay = build_overlay("one", c.language == "mvf" ? "zh" : c.language, c.overlay, nullptr);
    ASSERT_TRUE(overlay);
    view.overlays = std::make_shared<const OverlayList>(OverlayList{{overlay->overlay}});
    CompletionPool pool;
    ASSERT_TRUE(complete_overlays(context_for(view, "ab"), pool));
    const double total = static_cast<double>(view.engine->lexicon.total_count);
    EXPECT_EQ(pool.scores, (ScoreMap{{text, 0.16 * 5 / total * c.factor}})) << c.overlay;
    EXPECT_EQ(pool.preferred.contains(text), c.preferred) << c.overlay;
    EXPECT_EQ(pool.pinned.contains(text), c.pinned) << c.overlay;
  }
}

TEST(CompletionSources, BlockedOverlayTextsAreSkipped) {
  testdata::TempDir dir;
  EngineTables t = tea_tables();
  t.assets["_block.tsv"] = "abw\tblock_assoc\n";
  EngineHandle view = loaded_engine::load_engine(dir, t);
  auto overlay = build_overlay("one", "mn_cyrl", "abw\t\t5\nabz\t\t5\n", nullptr);
  ASSERT_TRUE(overlay);
  view.overlays = std::make_shared<const OverlayList>(OverlayList{{overlay->overlay}});
  CompletionPool pool;
  ASSERT_TRUE(complete_overlays(context_for(view, "ab"), pool));
  EXPECT_EQ(pool.scores.size(), 1u);
  EXPECT_TRUE(pool.scores.contains("abz"));
}

}  // namespace
}  // namespace tavn
