// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/source_model_prediction.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/prediction.h"
#include "loaded_query_engine.h"

namespace tavn {
namespace {

using Scores = std::map<std::string, double>;
using Texts = std::vector<std::string>;

const std::string kRen = "\xE4\xBA\xBA";                          // 人
const std::string kXuesheng = "\xE5\xAD\xA6\xE7\x94\x9F";         // 学生
const std::string kLaoshi = "\xE8\x80\x81\xE5\xB8\x88";           // 老师
const std::string kZhong = "\xE4\xB8\xAD";                        // 中
const std::string kZhongguo = "\xE4\xB8\xAD\xE5\x9B\xBD";         // 中国
const std::string kGuo = "\xE5\x9B\xBD";                          // 国
const std::string kMen = "\xE4\xBB\xAC";                          // 们, no word

constexpr double kA = 7.0 / 3.0;

// Counts add up to 100, so a count of 10 is a unigram share of 0.1. Word ids follow the bytes:
// 中 0, 中国 1, 人 2, 国 3, 学生 4, 老师 5; the prediction ordering is 人 中 中国 国 学生 老师.
// Rows hold probabilities in billionths; a word's probability after a row's word is its share
// times what the row leaves plus its row value:
//   after 中 (row 学生 0.3, 老师 0.1): 人 0.18, 学生 0.36, 老师 0.16, 中 0.12, 中国 0.12, 国 0.06
//   after 人 (row 学生 0.2, 老师 0.2): 人 0.18, 学生 0.26, 老师 0.26, 中 0.12, 中国 0.12, 国 0.06
//   after 国 (row 学生 1.0): 学生 1.0, every other word 0
// The trailing 中 also begins 中国, so 国 continues it with 20 / (20 + 20) = 0.5.
loaded_engine::EngineTables zh_tables() {
  loaded_engine::EngineTables t;
  t.language = "zh";
  t.version = 5;
  t.words = {{kRen, 30}, {kXuesheng, 10}, {kLaoshi, 10}, {kZhong, 20}, {kZhongguo, 20}, {kGuo, 10}};
  t.rows = {{{kZhong}, {{kXuesheng, 300000000}, {kLaoshi, 100000000}}},
            {{kRen}, {{kXuesheng, 200000000}, {kLaoshi, 200000000}}},
            {{kGuo}, {{kXuesheng, 1000000000}}}};
  std::string segmentation;
  for (const auto& row : t.words) segmentation += row.text + "\t" + std::to_string(row.count) + "\n";
  t.assets["_segmentation.tsv"] = segmentation;
  t.assets["_translit.tsv"] = kRen + "\tren\n" + kXuesheng + "\txuesheng\n" + kLaoshi + "\tlaoshi\n" + kZhong +
                              "\tzhong\n" + kZhongguo + "\tzhongguo\n" + kGuo + "\tguo\n";
  return t;
}

struct ZhEngine {
  testdata::TempDir dir;
  EngineHandle view;

  ZhEngine() { view = loaded_engine::load_engine(dir, zh_tables()); }

  UserLayer& layer() {
    auto layer = std::make_shared<UserLayer>();
    view.layer = layer;
    return *layer;
  }
  UserModel& model() {
    auto model = std::make_shared<UserModel>();
    view.user_model = model;
    return *model;
  }
};

Scores predict(const EngineHandle& view, const Texts& context, std::uint32_t limit) {
  auto got = predict_from_source_model(view, context, context, limit);
  EXPECT_TRUE(got) << got.error();
  if (!got) return {};
  return {got->begin(), got->end()};
}

void expect_scores(const Scores& got, const Scores& expected, const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (const auto& [text, score] : expected) {
    const auto it = got.find(text);
    ASSERT_NE(it, got.end()) << what << ": no " << text;
    EXPECT_DOUBLE_EQ(it->second, score) << what << ": " << text;
  }
}

// Without personal or cache evidence a word scores the larger of its probability after the
// context and its continuation value. The context's own words are cut to the limit, equal
// probabilities keeping the smaller id; the ordering adds up to `limit` words that are not excluded.
TEST(SourceModelPrediction, WithoutPersonalEvidenceTheModelAndContinuationsDecide) {
  struct Case {
    Texts context;
    std::uint32_t limit;
    std::set<std::string, std::less<>> rejected;
    Scores expected;
    const char* what;
  };
  const Case cases[] = {
      {{kZhong},
       2,
       {},
       {{kXuesheng, 0.36}, {kLaoshi, 0.16}, {kRen, 0.18}, {kZhong, 0.12}, {kGuo, 0.5}},
       "continuation above the model"},
      {{kZhong},
       2,
       {kRen, kZhong},
       {{kXuesheng, 0.36}, {kLaoshi, 0.16}, {kZhongguo, 0.12}, {kGuo, 0.5}},
       "the ordering's first words excluded"},
      {{kRen}, 1, {}, {{kXuesheng, 0.26}, {kRen, 0.18}}, "equal probabilities keep the smaller id"},
  };
  for (const Case& c : cases) {
    ZhEngine zh;
    ASSERT_TRUE(zh.view.engine);
    zh.layer().choice.rejected_candidates = c.rejected;
    expect_scores(predict(zh.view, c.context, c.limit), c.expected, c.what);
  }
}

// Words the user or the engine excluded stay out whichever source offers them: the context's row,
// the ordering, a continuation, a personal next word or the recency cache.
TEST(SourceModelPrediction, ExcludedWordsNeverComeBack) {
  ZhEngine zh;
  ASSERT_TRUE(zh.view.engine);
  UserModel& model = zh.model();
  model.blocked_words = {kRen, kGuo};                          // ordering, continuation
  model.choice.rejected_candidates = {kXuesheng, "cached"};  // context row, cache
  add_word_count(model.bigrams, join_pair_key(kZhong, kLaoshi), 1.0);
  add_word_count(model.bigrams, join_pair_key(kZhong, kMen), 1.0);
  add_word_count(model.bigrams, join_pair_key(kZhong, "learned"), 1.0);
  model.blocked_words.insert("learned");
  UserLayer& layer = zh.layer();
  layer.cache_words = {{"cached", 1.0}, {"kept", 1.0}};
  layer.cache_total = 2.0;
  zh.view.cache_weight = 0.15;

  const Scores got = predict(zh.view, {kZhong}, 2);
  for (const std::string& excluded : {kRen, kGuo, kXuesheng, std::string("cached"), std::string("learned")}) {
    EXPECT_FALSE(got.contains(excluded)) << excluded;
  }
  for (const std::string& offered : {kLaoshi, kMen, kZhong, kZhongguo, std::string("kept")}) {
    EXPECT_TRUE(got.contains(offered)) << offered;
  }
}

// After 国 the excluded 学生 holds the whole probability, so the model leaves nothing to share out:
// personal next words then score by their own masses, and the cache blend gets no base share.
TEST(SourceModelPrediction, AnExcludedWholeLeavesOnlyPersonalAndCacheEvidence) {
  {
    ZhEngine zh;
    ASSERT_TRUE(zh.view.engine);
    UserModel& model = zh.model();
    model.choice.rejected_candidates = {kXuesheng};
    add_word_count(model.bigrams, join_pair_key(kGuo, kLaoshi), 3.0);
    add_word_count(model.bigrams, join_pair_key(kGuo, kZhongguo), 1.0);
    expect_scores(predict(zh.view, {kGuo}, 3), {{kLaoshi, 0.75}, {kZhongguo, 0.25}}, "personal evidence");
  }
  {
    ZhEngine zh;
    ASSERT_TRUE(zh.view.engine);
    UserLayer& layer = zh.layer();
    layer.choice.rejected_candidates = {kXuesheng};
    layer.cache_words = {{kLaoshi, 2.0}, {kZhong, 1.0}};
    layer.cache_total = 3.0;  // cache probabilities 2 / 8 and 1 / 8
    zh.view.cache_weight = 0.15;
    expect_scores(predict(zh.view, {kGuo}, 3), {{kLaoshi, 0.1}, {kZhong, 0.05}}, "cache only");
  }
}

// Personal next words and the recency cache blended with the model at the engine manager's
// weight 0.15. Nothing is excluded, so the model leaves 1 plus 国's continuation excess 0.44.
TEST(SourceModelPrediction, PersonalAndCacheEvidenceBlendWithTheModel) {
  ZhEngine zh;
  ASSERT_TRUE(zh.view.engine);
  UserModel& model = zh.model();
  add_word_count(model.bigrams, join_pair_key(kZhong, kLaoshi), 1.0);
  add_word_count(model.bigrams, join_pair_key(kZhong, kMen), 1.0);
  UserLayer& layer = zh.layer();
  layer.cache_words = {{kRen, 3.0}};
  layer.cache_total = 5.0;  // 人 has the cache probability 3 / 10
  zh.view.cache_weight = 0.15;

  auto blended = [](double model_probability, double personal, double cached) {
    const double with_personal = (personal + kA * model_probability / 1.44) / (2.0 + kA);
    return 0.15 * cached / 0.3 + 0.85 * with_personal;
  };
  expect_scores(predict(zh.view, {kZhong}, 2),
                {{kXuesheng, blended(0.36, 0, 0)},
                 {kLaoshi, blended(0.16, 1, 0)},
                 {kRen, blended(0.18, 0, 0.3)},
                 {kZhong, blended(0.12, 0, 0)},
                 {kGuo, blended(0.5, 0, 0)},
                 {kMen, blended(0, 1, 0)}},
                "blend");
}

TEST(SourceModelPrediction, AnEngineWithoutItsOrderingFails) {
  testdata::ImlxTables tables;
  tables.version = 5;
  tables.words = {kRen};
  const EngineHandle view = make_engine_handle(testdata::engine_from_tables(tables));
  const auto got = predict_from_source_model(view, Texts{kRen}, Texts{kRen}, 4);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "prediction ordering is prepared with the source assets");
}

TEST(SourceModelPredictionRoot, TheQueryTakesThisPathOnAChineseVersionFiveEngine) {
  ZhEngine zh;
  // After 中: 国 0.5 (continuing 中), 学生 0.36, 人 0.18, then 老师 0.16 cut by the limit.
  const auto best = prediction_root(zh.view, Texts{kZhong}, 3);
  ASSERT_TRUE(best) << best.error();
  ASSERT_EQ(best->size(), 3u);
  EXPECT_EQ((*best)[0], (Prediction{kGuo, 0.5}));
  EXPECT_EQ((*best)[1].text, kXuesheng);
  EXPECT_EQ((*best)[2].text, kRen);
  EXPECT_TRUE(prediction_root(zh.view, Texts{kZhong}, 0).value().empty());
  // An empty context and one ending in "<s>" both predict from the sentence start.
  const auto start = prediction_root(zh.view, Texts{}, 9);
  ASSERT_TRUE(start) << start.error();
  EXPECT_FALSE(start->empty());
  EXPECT_EQ(prediction_root(zh.view, Texts{kLaoshi, "<s>"}, 9).value(), *start);
}

}  // namespace
}  // namespace tavn
