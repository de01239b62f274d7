// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/word_probability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;

const std::string kMongol = "\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE\xD0\xBB";  // монгол, 40
const std::string kMon = "\xD0\xBC\xD0\xBE\xD0\xBD";                             // мон, a prefix only
const std::string kKhel = "\xD1\x85\xD1\x8D\xD0\xBB";                            // хэл, 30
const std::string kNom = "\xD0\xBD\xD0\xBE\xD0\xBC";                             // ном, 20

// The counts add up to 100, so 40 is a share of 0.4. The raw suffix table gives монгол a second
// count, 3, which numeric lookups read as 3 / 100; the other words have no line there and keep
// their lexicon count.
EngineTables small_tables() {
  EngineTables t;
  t.words = {{kMongol, 40}, {kKhel, 30}, {kNom, 20}, {"1", 5}, {"ab", 5}};  // total 100
  t.assets["_suffix_raw.tsv"] = kMongol + "\t3\n";
  return t;
}

class WordProbabilityTest : public ::testing::Test {
 protected:
  // A missing word is reported without stopping the test, as ASSERT cannot be used in a function
  // that returns a value. After a failed lookup the id is 0, so the checks that follow mean
  // nothing.
  std::uint32_t id(const std::string& text) {
    auto found = lookup_word_id(*view_.engine, text);
    EXPECT_TRUE(found && found->found) << text;
    return found ? found->id : 0;
  }
  double unigram(const std::string& text, bool numeric) { return unigram_probability(*view_.engine, id(text), numeric).value(); }

  testdata::TempDir dir_;
  // Must stay below dir_: members are initialised in declaration order and load_engine needs the
  // directory. Destruction runs the other way, so the handle goes before the directory.
  EngineHandle view_ = loaded_engine::load_engine(dir_, small_tables());
};

TEST_F(WordProbabilityTest, LookupsFindWholeWordsAndTheSentenceStart) {
  const Engine& engine = *view_.engine;
  auto start = lookup_word_id(engine, "<s>");
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->found);
  EXPECT_EQ(start->id, kSentenceStartWordId);

  auto prefix = lookup_word_id(engine, kMon);
  ASSERT_TRUE(prefix);
  EXPECT_FALSE(prefix->found);
  // A miss still carries an id. мон sorts right before монгол, so its insertion point is монгол's
  // own id, and a caller that skips the found flag would read the wrong word.
  EXPECT_EQ(prefix->id, id(kMongol));  // where it would be inserted

  EXPECT_EQ(word_count(engine, kKhel).value(), 30u);
  EXPECT_EQ(word_count(engine, kMon).value(), 0u);
  EXPECT_EQ(word_count(engine, "<s>").value(), 0u);
  EXPECT_DOUBLE_EQ(word_probability(engine, kNom, false).value(), 0.2);
  EXPECT_EQ(word_probability(engine, kMon, true).value(), 0.0);
}

TEST_F(WordProbabilityTest, NumericCountsReplaceTheLexiconCountOnlyWhereTheyHaveTheWord) {
  EXPECT_DOUBLE_EQ(unigram(kMongol, false), 0.4);
  EXPECT_DOUBLE_EQ(unigram(kMongol, true), 0.03);
  EXPECT_DOUBLE_EQ(unigram(kKhel, true), 0.3);
}

TEST_F(WordProbabilityTest, IdsOutsideTheVocabularyAreDamageNotNumbers) {
  // Five words take ids 0 to 4, so 5 is the first one past the end. It must give an error that
  // carries the id, not a probability of 0.
  auto beyond = unigram_probability(*view_.engine, 5, false);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().index, 5u);
}

TEST(WordProbability, KneserNeyTablesGiveTheContinuationShareWithATenthOfTheCountShareAsFloor) {
  // A total of 0 leaves no continuation share, so both words get the floor, 0.04 and 0.03. With a
  // total of 50, монгол has 10 / 50 = 0.2, above its floor, while хэл has 1 / 50 = 0.02 and is
  // lifted to 0.03.
  for (const std::uint64_t continuation_total : {0u, 50u}) {
    EngineTables t = small_tables();
    t.kneser_ney = true;
    t.continuation = {{kMongol, 10}, {kKhel, 1}};
    t.continuation_total = continuation_total;
    testdata::TempDir dir;
    EngineHandle view = loaded_engine::load_engine(dir, t);
    const Engine& engine = *view.engine;
    const double mongol = word_probability(engine, kMongol, false).value();
    const double khel = word_probability(engine, kKhel, false).value();
    if (continuation_total == 0) {
      EXPECT_DOUBLE_EQ(mongol, 0.1 * 0.4);
      EXPECT_DOUBLE_EQ(khel, 0.1 * 0.3);
    } else {
      EXPECT_DOUBLE_EQ(mongol, 10.0 / 50.0);
      EXPECT_DOUBLE_EQ(khel, 0.1 * 0.3);  // above 1 / 50
    }
  }
}

TEST(WordProbability, NumericTokens) {
  const std::string mongolian_digits = "\xE1\xA0\x92\xE1\xA0\x90";  // U+1812 U+1810
  for (const std::string& text : {std::string("12:30"), std::string("50%"), mongolian_digits, std::string("1,5"),
                                  std::string("+1/2.5-3")}) {
    EXPECT_TRUE(is_numeric_token(text)) << text;
  }
  // A lone sign has no digit, \xFF is not valid UTF-8, and the last text is the fullwidth digit
  // one, U+FF11, which does not count as a digit here.
  for (const std::string& text : {std::string("12a"), std::string("-"), std::string(""), std::string("<s>"),
                                  std::string("1 2"), std::string("1\xFF"), std::string("\xEF\xBC\x91")}) {
    EXPECT_FALSE(is_numeric_token(text)) << text;
  }
}

AdjustRule rule(AdjustRule::Kind kind, double scale, WordWeights weights) { return {kind, scale, std::move(weights)}; }

TEST_F(WordProbabilityTest, ContextProbabilityFollowsTheFlagsAndBothRules) {
  const std::uint32_t m = id(kMongol);  // p0 = 0.4, floor 0.06
  using K = AdjustRule::Kind;
  auto shared = [](AdjustRule r) { return std::make_shared<const AdjustRule>(std::move(r)); };
  struct Case {
    const char* name;
    ProbabilityContext context;
    std::uint32_t id;
    double expected;
  };
  // Scale-and-add gives p x scale + the word's weight, or + 0 if it is unlisted. Direct: 0.4 x 0.5
  // + 0.1 = 0.3 by the lower rule, then x 2 = 0.6 by the own rule. Backed off, the own rule starts
  // from the floor: 0.06 x 2 + 0.01 = 0.13. A lower scale-and-add starts from p0 instead; from the
  // floor it would give 0.13, not 0.3. An override replaces the value only for a listed word.
  const Case cases[] = {
      {"raw ignores both rules",
       {rule(K::Override, 1, {{m, 0.9}}), shared(rule(K::ScaleAndAdd, 2, {})), true, false}, m, 0.4},
      {"direct without lower", {rule(K::None, 1, {}), nullptr, false, true}, m, 0.4},
      {"direct scales by the lower rule", {rule(K::None, 1, {}), shared(rule(K::ScaleAndAdd, 0.5, {{m, 0.1}})), false, true},
       m, 0.3},
      {"direct then the own rule",
       {rule(K::ScaleAndAdd, 2, {}), shared(rule(K::ScaleAndAdd, 0.5, {{m, 0.1}})), false, true}, m, 0.6},
      {"backed off without lower", {rule(K::None, 1, {}), nullptr, false, false}, m, 0.06},
      {"lower scale-and-add starts from p0", {rule(K::None, 1, {}), shared(rule(K::ScaleAndAdd, 0.5, {{m, 0.1}})), false, false},
       m, 0.3},
      {"lower override present", {rule(K::None, 1, {}), shared(rule(K::Override, 1, {{m, 0.25}})), false, false}, m, 0.25},
      {"lower override absent keeps the floor", {rule(K::None, 1, {}), shared(rule(K::Override, 1, {{m + 1, 0.25}})), false, false},
       m, 0.06},
      {"lower giving 0 falls back to the floor", {rule(K::None, 1, {}), shared(rule(K::ScaleAndAdd, 0, {})), false, false}, m,
       0.06},
      {"own override", {rule(K::Override, 1, {{m, 0.9}}), nullptr, false, false}, m, 0.9},
      {"own scale-and-add", {rule(K::ScaleAndAdd, 2, {{m, 0.01}}), nullptr, false, false}, m, 0.13},
      {"no word starts from 0", {rule(K::ScaleAndAdd, 2, {{kUnknownWordId, 0.2}}), nullptr, false, false}, kUnknownWordId,
       0.2},
  };
  for (const Case& c : cases) {
    auto p = context_word_probability(view_.engine->lexicon, c.context, c.id);
    ASSERT_TRUE(p) << c.name;
    EXPECT_DOUBLE_EQ(*p, c.expected) << c.name;
  }
}

TEST_F(WordProbabilityTest, SuggestionProbabilityTakesTheContextOrTheLargerOfMapAndFallback) {
  const Engine& engine = *view_.engine;
  const std::uint32_t m = id(kMongol);
  const std::uint32_t k = id(kKhel);
  const ScoreMap next = {{kMongol, 0.05}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DOUBLE_EQ(suggestion_probability(engine, nullptr, next, m, 0.01).value(), 0.05);
  EXPECT_DOUBLE_EQ(suggestion_probability(engine, nullptr, next, m, 0.07).value(), 0.07);
  EXPECT_DOUBLE_EQ(suggestion_probability(engine, nullptr, next, k, 0.02).value(), 0.02);
  // хэл is not in the map, so only the fallback is left, and a negative one is raised to 0. A NaN
  // fallback, next, must not spread into the result.
  EXPECT_EQ(suggestion_probability(engine, nullptr, next, k, -1.0).value(), 0.0);
  EXPECT_DOUBLE_EQ(suggestion_probability(engine, nullptr, next, m, nan).value(), 0.05);

  // Once a context is given, neither the map nor the fallback of 0.9 counts: the raw context
  // returns the unigram share 30 / 100.
  const ProbabilityContext raw{{}, nullptr, true, false};
  EXPECT_DOUBLE_EQ(suggestion_probability(engine, &raw, next, k, 0.9).value(), 0.3);
}

TEST(WordProbability, ALexiconWithoutCorpusTotalIsRefusedAtLoad) {
  testdata::TempDir dir;
  EngineTables t;
  // Counts of 0 leave no total to divide by, so loading has to fail before a share can be asked
  // for.
  t.words = {{"a", 0}, {"b", 0}};
  const auto lexicon = dir.file("mn_cyrl.imlx");
  testdata::write_imlx(loaded_engine::imlx_tables(t), lexicon);
  auto loaded = load_engine_assets(lexicon, {});
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "lexicon corpus total is 0: " + lexicon.string());
}

}  // namespace
}  // namespace tavn
