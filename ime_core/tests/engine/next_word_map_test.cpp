// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/next_word_map.h"

#include <gtest/gtest.h>

#include <map>

#include "asset_builder/asset_builder.h"
#include "ime_core/engine/query_probability_context.h"
#include "ime_core/engine/word_probability.h"
#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::kStart;
using loaded_engine::EngineTables;

const std::string kMongol = "\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE\xD0\xBB";  // монгол
const std::string kKhel = "\xD1\x85\xD1\x8D\xD0\xBB";                            // хэл
const std::string kNom = "\xD0\xBD\xD0\xBE\xD0\xBC";                             // ном
const std::string kUud = "\xD1\x83\xD1\x83\xD0\xB4";                             // ууд
const std::string kAar = "\xD0\xB0\xD0\xB0\xD1\x80";                             // аар
const std::string kM = "\xD0\xBC";                                               // м

using Scores = std::map<std::string, double>;

Scores sorted(const ScoreMap& map) { return Scores(map.begin(), map.end()); }

void expect_scores(const Result<ScoreMap>& got, const Scores& expected, const std::string& what) {
  ASSERT_TRUE(got) << what << ": " << got.error();
  const Scores actual = sorted(*got);
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (const auto& [text, score] : expected) {
    ASSERT_TRUE(actual.contains(text)) << what << ": " << text;
    EXPECT_DOUBLE_EQ(actual.at(text), score) << what << ": " << text;
  }
}

EngineTables plain_tables() {
  EngineTables t;
  t.words = {{kMongol, 40}, {kKhel, 30}, {kNom, 20}, {"1", 5}, {"ab", 5}};
  t.rows = {
      {{kStart}, {{kMongol, 6}, {kKhel, 2}}},
      {{kMongol}, {{kKhel, 3}, {kNom, 1}}},
      {{"1"}, {{kNom, 1}}},
      {{kStart, kMongol}, {{kNom, 2}, {kKhel, 2}}},
      {{kKhel, kMongol}, {{kKhel, 1}, {kNom, 3}}},
  };
  t.assets["_num_bigram.tsv"] = kMongol + "\t4\n" + kKhel + "\t1\n";
  t.assets["_suffix_table.tsv"] = kUud + "\t\tback\t\t10\n" + kAar + "\t\tfront\t\t5\n";
  t.assets["_stem_bigram.tsv"] = kNom + "\t" + kKhel + "\t3\n" + kNom + "\t" + kMongol + "\t1\n" + kM + "\t" + kKhel + "\t1\n";
  return t;
}

class NextWordMapTest : public ::testing::Test {
 protected:
  testdata::TempDir dir_;
  EngineHandle view_ = loaded_engine::load_engine(dir_, plain_tables());
};

TEST_F(NextWordMapTest, RelativeFrequenciesOfTheWordAndPairRows) {
  struct Case {
    std::vector<std::string> words;
    Scores expected;
  };
  const Case cases[] = {
      {{}, {{kMongol, 0.4 * 6 / 8}, {kKhel, 0.4 * 2 / 8}}},  // the sentence start's row, no pair
      {{kMongol}, {{kKhel, 0.5}, {kNom, 0.5}}},               // the pair (sentence start, word) wins
      {{kKhel, kMongol}, {{kKhel, 0.3}, {kNom, 0.75}}},       // the better score per word
      {{kNom, kMongol}, {{kKhel, 0.3}, {kNom, 0.1}}},         // no pair row
      {{"zz", kMongol}, {{kKhel, 0.3}, {kNom, 0.1}}},         // unknown previous word
      {{"<s>"}, {{kMongol, 0.3}, {kKhel, 0.1}}},
      {{"zz"}, {}},                                           // unknown last word
      {{kMongol, "zz"}, {}},
      {{kNom}, {}},                                           // no row
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& w : c.words) what += w + "|";
    expect_scores(base_next_word_map(view_, c.words), c.expected, what);
    // Without numbers, suffixes or an empty result, the full map is the base map.
    if (!c.expected.empty()) expect_scores(next_word_map(view_, c.words), c.expected, "full " + what);
  }
}

TEST_F(NextWordMapTest, NumbersAddTheirFollowersWhenSwitchedOn) {
  const Scores followers = {{kMongol, 4 * 0.4 / 5}, {kKhel, 1 * 0.4 / 5}};
  expect_scores(next_word_map(view_, std::vector<std::string>{"12"}), followers, "a number outside the vocabulary");
  expect_scores(next_word_map(view_, std::vector<std::string>{"1"}),
                {{kMongol, 4 * 0.4 / 5}, {kKhel, 1 * 0.4 / 5}, {kNom, 0.4}}, "a number with a row");
  expect_scores(next_word_map(view_, std::vector<std::string>{"ab"}), {}, "no number");
  view_.options[kOptionNumberAssociation] = false;
  expect_scores(next_word_map(view_, std::vector<std::string>{"12"}), {}, "switched off");
}

TEST_F(NextWordMapTest, AnEmptyResultRetriesTheLastWordWithoutItsSuffix) {
  // The stem has a row: its map at 0.4 of its scores, the earlier words kept.
  expect_scores(next_word_map(view_, std::vector<std::string>{kMongol + kUud}), {{kKhel, 0.2}, {kNom, 0.2}},
                "stem with a row");
  expect_scores(next_word_map(view_, std::vector<std::string>{kKhel, kMongol + kUud}), {{kKhel, 0.12}, {kNom, 0.3}},
                "pair with the stem");
  // The stem has no row: its followers in the stem bigram table.
  expect_scores(next_word_map(view_, std::vector<std::string>{kNom + kAar}),
                {{kKhel, 3 * 0.4 / 4 * 0.4 * 0.6}, {kMongol, 1 * 0.4 / 4 * 0.4 * 0.6}}, "stem followers");
  expect_scores(next_word_map(view_, std::vector<std::string>{kKhel + kAar}), {}, "a stem with nothing");
  // A stem of one character is too short to strip.
  expect_scores(next_word_map(view_, std::vector<std::string>{kM + kUud}), {}, "short stem");
  expect_scores(base_next_word_map(view_, std::vector<std::string>{kMongol + kUud}), {}, "the base map never strips");
  view_.options[kOptionMorph] = false;
  expect_scores(next_word_map(view_, std::vector<std::string>{kMongol + kUud}), {}, "switched off");
}

EngineTables kneser_ney_tables() {
  EngineTables t;
  t.words = {{kMongol, 40}, {kKhel, 30}, {kNom, 20}, {"1", 5}, {"ab", 5}};
  t.rows = {
      {{kMongol}, {{kKhel, 3}, {kNom, 1}}},
      {{kKhel, kMongol}, {{kNom, 3}, {"ab", 1}}},
      {{kKhel, kNom}, {{kMongol, 2}}},
      {{kNom, kMongol}, {{kKhel, 9}}},
  };
  t.kneser_ney = true;
  t.continuation = {{kMongol, 2}, {kKhel, 4}, {kNom, 4}};
  t.continuation_total = 10;
  t.bigram_stats = {{4, 2}};
  t.trigram_stats = {{4, 2}, {2, 1}, {0, 0}};
  t.bigram_discount = 0.5;
  t.trigram_discount = 0.5;
  return t;
}

TEST(NextWordMap, KneserNeyTablesDiscountBothStages) {
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, kneser_ney_tables());
  const double khel = 2.5 / 4 + (2 * 0.5 / 4) * (4.0 / 10);  // 0.725
  const double nom = 0.5 / 4 + (2 * 0.5 / 4) * (4.0 / 10);   // 0.225
  expect_scores(base_next_word_map(view, std::vector<std::string>{kMongol}), {{kKhel, khel}, {kNom, nom}}, "word row");
  // ab is missing from the word row: its lower estimate counts 0 successors.
  expect_scores(base_next_word_map(view, std::vector<std::string>{kKhel, kMongol}),
                {{kKhel, khel}, {kNom, 2.5 / 4 + (2 * 0.5 / 4) * nom}, {"ab", 0.5 / 4}}, "pair row");
  // The last word has no word row: the pair row backs off to the unigram share.
  expect_scores(base_next_word_map(view, std::vector<std::string>{kKhel, kNom}),
                {{kMongol, 1.5 / 2 + (1 * 0.5 / 2) * (2.0 / 10)}}, "pair row over the unigram");
  // A pair row counting nothing is skipped.
  expect_scores(base_next_word_map(view, std::vector<std::string>{kNom, kMongol}), {{kKhel, khel}, {kNom, nom}},
                "empty pair statistics");

  const LexiconFile& lexicon = view.engine->lexicon;
  auto id = [&](const std::string& text) { return find_word_id(lexicon, text)->id; };
  EXPECT_DOUBLE_EQ(discounted_successor_estimate(lexicon, id(kMongol), id(kKhel), false, 0).value().value(), khel);
  EXPECT_DOUBLE_EQ(discounted_successor_estimate(lexicon, id(kMongol), id(kKhel), true, 1).value().value(),
                   0.5 / 4 + (2 * 0.5 / 4) * (4.0 / 10));
  EXPECT_FALSE(discounted_successor_estimate(lexicon, id(kNom), id(kKhel), false, 0).value().has_value());
}

TEST_F(NextWordMapTest, NoDiscountedEstimateWithoutKneserNeyTables) {
  const LexiconFile& lexicon = view_.engine->lexicon;
  EXPECT_FALSE(discounted_successor_estimate(lexicon, find_word_id(lexicon, kMongol)->id, 0, false, 0).value());
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

const std::string kZhongguo = "\xE4\xB8\xAD\xE5\x9B\xBD";  // 中国 40
const std::string kRen = "\xE4\xBA\xBA";                   // 人 30
const std::string kXuesheng = "\xE5\xAD\xA6\xE7\x94\x9F";  // 学生 20
const std::string kZhong = "\xE4\xB8\xAD";                 // 中 10

EngineTables chinese_tables() {
  EngineTables t;
  t.language = "zh";
  t.version = 3;
  t.words = {{kZhongguo, 40}, {kRen, 30}, {kXuesheng, 20}, {kZhong, 10}};
  t.rows = {
      {{kStart}, {{kZhongguo, 6}, {kRen, 2}}},
      {{kZhongguo}, {{kRen, 5}, {kXuesheng, 3}}},
      {{kRen, kZhongguo}, {{kXuesheng, 2}, {kZhong, 2}}},
  };
  t.assets["_translit.tsv"] = kZhongguo + "\tzhongguo\n" + kRen + "\tren\n" + kXuesheng + "\txuesheng\n" + kZhong +
                              "\tzhong\n";
  return t;
}

TEST(NextWordMap, ChineseCountRowsGoThroughTheProbabilityContext) {
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, chinese_tables());
  ASSERT_TRUE(view.engine->chinese);
  // A count lexicon reads the sentence start's row like any word's: its shares replace, at 0.4.
  expect_scores(base_next_word_map(view, {}), {{kZhongguo, 0.4 * 6 / 8}, {kRen, 0.4 * 2 / 8}}, "sentence start");
  // A word's own count row replaces: 0.4 of the row shares.
  expect_scores(base_next_word_map(view, std::vector<std::string>{kZhongguo}), {{kRen, 0.4 * 5 / 8}, {kXuesheng, 0.4 * 3 / 8}},
                "word row");
  // The pair row replaces the word row's value where it has the word.
  expect_scores(base_next_word_map(view, std::vector<std::string>{kRen, kZhongguo}),
                {{kRen, 0.4 * 5 / 8}, {kXuesheng, 0.5}, {kZhong, 0.5}}, "pair row");
  expect_scores(base_next_word_map(view, std::vector<std::string>{"x"}), {}, "unknown last word");
}

TEST(NextWordMap, ProbabilityRowsGiveTheContextProbabilityOfEveryWeighedWord) {
  testdata::TempDir dir;
  const auto folder = testdata::build_asset_folder(testdata::AssetLanguage::zh_v5, dir.path());
  auto view = load_engine_assets(folder.lexicon, {});
  ASSERT_TRUE(view) << view.error();
  auto context = probability_context_for_words(*view, {});
  ASSERT_TRUE(context) << context.error();
  ASSERT_TRUE(context->lower);
  ASSERT_EQ(context->lower->weights.size(), 1u);  // the sentence start's row has one word
  const std::uint32_t id = context->lower->weights.begin()->first;
  const double p = context_word_probability(view->engine->lexicon, *context, id).value();
  ASSERT_GT(p, 0.0);
  const std::string word(word_text(view->engine->lexicon, id).value());
  expect_scores(base_next_word_map(*view, {}), {{word, p}}, "sentence start");
  expect_scores(base_next_word_map(*view, std::vector<std::string>{"<s>"}), {{word, p}}, "<s>");
}

// With context statistics the count rows are discounted and interpolate: the word stage takes
// 0.4 x (p0 x scale + add) of the word row, the pair stage (that value) x scale + add of the pair row.
TEST(NextWordMap, ChineseDiscountedRowsInterpolateInBothStages) {
  EngineTables t = chinese_tables();
  t.rows.erase(t.rows.begin());  // no sentence-start row
  t.kneser_ney = true;
  t.bigram_stats = {{8, 2}};
  t.trigram_stats = {{4, 2}};
  t.bigram_discount = 0.5;
  t.trigram_discount = 0.5;
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, t);
  // Word row of 中国: shares (5 - 0.5) / 8 and (3 - 0.5) / 8, backoff 1 - 7 / 8.
  const double ren = 0.3 * 0.125 + 4.5 / 8;
  const double xuesheng = 0.2 * 0.125 + 2.5 / 8;
  expect_scores(base_next_word_map(view, std::vector<std::string>{kZhongguo}), {{kRen, 0.4 * ren}, {kXuesheng, 0.4 * xuesheng}},
                "word row");
  // Pair row: shares 1.5 / 4, backoff 1 - 3 / 4.
  expect_scores(base_next_word_map(view, std::vector<std::string>{kRen, kZhongguo}),
                {{kRen, 0.4 * ren}, {kXuesheng, xuesheng * 0.25 + 1.5 / 4}, {kZhong, (0.1 * 0.125) * 0.25 + 1.5 / 4}},
                "pair row");
}

TEST(NextWordMap, ASuccessorOutsideTheVocabularyIsAnErrorNotACrash) {
  testdata::TempDir dir;
  const auto lexicon = dir.file("mn_cyrl.imlx");
  testdata::ImlxImage image = testdata::build_imlx(loaded_engine::imlx_tables(plain_tables()));
  image.put_u32(image.at(ImlxSection::BigramEntries, 0), 999);  // the successor of "1", the first row
  image.seal();
  image.write_to(lexicon);
  auto view = load_engine_assets(lexicon, {});
  ASSERT_TRUE(view) << view.error();
  auto got = next_word_map(*view, std::vector<std::string>{"1"});
  ASSERT_FALSE(got);
  EXPECT_NE(got.error().find("999"), std::string::npos) << got.error();
}

}  // namespace
}  // namespace tavn
