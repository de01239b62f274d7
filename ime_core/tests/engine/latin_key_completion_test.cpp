// SPDX-License-Identifier: Apache-2.0
// Completion through the transliteration keys: the two key lookups, the capital-letter rule, the
// Latin-key source with its promotions and the typo-variant source.
#include "ime_core/engine/latin_key_completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/core.h>

#include "ime_core/engine/translit_lookup.h"
#include "ime_core/engine/translit_tables.h"
#include "ime_core/engine/typo_variants.h"
#include "query_test_support.h"

namespace tavn {
namespace {

using Ids = std::vector<std::uint32_t>;
using KeyRows = std::vector<std::pair<std::string, std::string>>;  // (key, word)

// Exercises word completion through transliteration keys, from the prefix lookup and the
// capital-letter rule to the two sources that fill a pool with scores and promotions. Each test
// builds a small engine, replaces the tables it needs, wraps engine and text in a Query and reads
// the pool afterwards. Expected scores are written as formulas and compared exactly, so their
// grouping matters as well as their factors.
KeyList key_list(std::vector<std::pair<std::string, std::uint32_t>> entries) {
  std::sort(entries.begin(), entries.end());
  KeyListBuilder builder;
  for (const auto& [key, id] : entries) builder.add(key, id);
  return builder.finish().value();
}

// Adds the rows as given, unlike key_list, which sorts its entries first.
KeyIdTable bucket_table(const std::vector<std::pair<std::string, Ids>>& rows) {
  KeyIdTableBuilder builder;
  for (const auto& [key, ids] : rows) builder.add(key, ids);
  return builder.finish().value();
}

// The key list and its prefix buckets, as loading builds them.
void set_keys_and_buckets(Engine& engine, const KeyRows& keys) {
  query_test::set_translit_keys(engine, keys);
  std::vector<TranslitItem> items;
  // Reads the items back from the finished key list, so the keys have to be set first and the
  // buckets describe the same entries.
  for (std::size_t i = 0; i < engine.translit_keys.size(); ++i) {
    items.push_back({engine.translit_keys.key_at(i), engine.translit_keys.word_id_at(i)});
  }
  engine.translit_buckets = collect_prefix_buckets(engine.lexicon, items).value();
}

// The view is declared before the context because members are initialised in that order and the
// context is built from it. Options changed on the view afterwards reach the source under test.
struct Query {
  EngineHandle view;
  CompletionContext context;
  Query(std::shared_ptr<const Engine> engine, std::string query)
      : view(make_engine_handle(engine)),
        context{view, *engine, std::move(query), {}, std::nullopt, std::nullopt, {}, false} {}
};

// Up to four characters the answer comes from the buckets alone, from five on from the key range
// alone. Length is counted in characters: four Cyrillic letters take eight bytes and still read a
// bucket. The bucket for abcde exists, yet its id 99 must not appear.
TEST(TranslitPrefixIds, ShortKeysReadOnlyTheBucketsLongerKeysOnlyTheKeyRange) {
  auto engine = query_test::engine_with_words("mvf", {{"w", 1}});
  engine->translit_keys = TranslitKeyList(key_list({{"abcd", 1},
                                                    {"abcde", 2},
                                                    {"abcdef", 3},
                                                    {"abcdf", 4},
                                                    {"abce", 5},
                                                    {"абвгд", 6},
                                                    {"абвгде", 7}}));
  // Ids no key of the table holds, so that each answer shows where it came from.
  engine->translit_buckets = bucket_table({{"abcd", {9, 8}}, {"abcde", {99}}, {"абвг", {70}}});
  struct Case {
    std::string key;
    Ids expected;
  };
  const Case cases[] = {
      {"abcd", {9, 8}},    // the bucket's own order
      {"abce", {}},        // a key of the table, but no bucket
      {"", {}},
      {"abcde", {2, 3}},   // five characters: the range, never the bucket
      {"abcdz", {}},
      {"абвг", {70}},      // four characters in eight bytes are still short
      {"абвгд", {6, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(translit_prefix_ids(*engine, c.key), c.expected) << c.key;
}

TEST(TranslitPrefixIds, ARangeOfAThousandKeysGivesItsFirstFourHundredInTableOrder) {
  auto engine = query_test::engine_with_words("mvf", {{"w", 1}});
  std::vector<std::pair<std::string, std::uint32_t>> entries = {{"abcdd", 1}, {"abcdf", 2}};
  // Ids fall as keys rise, so table order is not id order.
  for (std::uint32_t i = 0; i < 1000; ++i) entries.emplace_back(fmt::format("abcde{:03}", i), 5000 - i);
  engine->translit_keys = TranslitKeyList(key_list(entries));
  Ids expected;
  // The range is cut at 400 entries in key order, giving ids 5000 down to 4601. The neighbours
  // abcdd and abcdf lie just outside it.
  for (std::uint32_t i = 0; i < 400; ++i) expected.push_back(5000 - i);
  EXPECT_EQ(translit_prefix_ids(*engine, "abcde"), expected);
  // Ten keys match, from 990 to 999, so the ids run from 5000 - 990 = 4010 down to 4001.
  EXPECT_EQ(translit_prefix_ids(*engine, "abcde99"), Ids({4010, 4009, 4008, 4007, 4006, 4005, 4004, 4003, 4002, 4001}));
}

std::shared_ptr<Engine> capital_rule_engine(std::string language) {
  auto engine = query_test::engine_with_words(std::move(language), {{"w1", 1}, {"w2", 1}, {"w3", 1}});
  // The key lengths serve different lookups: Abd is found in the buckets as the start of Abdx,
  // while Abcde has five characters and needs the key range that holds Abcdef. Abe is known as a
  // phrase code alone.
  set_keys_and_buckets(*engine, {{"Abc", "w1"}, {"Abdx", "w2"}, {"Abcdef", "w3"}});
  engine->phrase_table = *flatten_phrase_table({{"Abe", {{std::make_shared<const std::string>("w1 w2"), 5}}}});
  return engine;
}

TEST(CapitalLetterRule, AnMvfQueryKeepsItsCapitalsOnlyWhenTheTablesKnowThem) {
  const auto mvf = capital_rule_engine("mvf");
  const auto ug = capital_rule_engine("ug");
  struct Case {
    const Engine* engine;
    std::string query;
    std::string expected;
  };
  const Case cases[] = {
      {mvf.get(), "Abc", "Abc"},      // a whole key
      {mvf.get(), "Abd", "Abd"},      // the start of a key, from the buckets
      {mvf.get(), "Abcde", "Abcde"},  // the start of a key, from the key range
      {mvf.get(), "Abe", "Abe"},      // a phrase code
      {mvf.get(), "Abf", "abf"},
      {mvf.get(), "ABF", "abf"},
      {mvf.get(), "Ab1", "Ab1"},      // not letters alone
      {mvf.get(), "abf", "abf"},
      {ug.get(), "Abf", "Abf"},       // only mvf lowers
  };
  // When the tables do not know the query, every capital is lowered, not just the first: ABF
  // becomes abf.
  for (const Case& c : cases) {
    EXPECT_EQ(apply_capital_letter_rule(*c.engine, c.query), c.expected)
        << c.engine->lexicon.language << " " << c.query;
  }
}

// Corpus total 4000.
class LatinKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts 1000 and 999 stand on either side of the promotion limit, once for words with the
    // exact key (e) and once for words with a longer key (k).
    engine_ = query_test::engine_with_words(
        "mvf", {{"e1000", 1000}, {"e999", 999}, {"k1000", 1000}, {"k999", 999}, {"other", 2}});
    set_keys_and_buckets(
        *engine_, {{"bar", "e1000"}, {"bar", "e999"}, {"bark", "k1000"}, {"barn", "k999"}, {"cat", "other"}});
  }

  std::shared_ptr<Engine> engine_;
};

// A word's own weight is 0.08 times its share of the corpus: k1000 gets 0.08 * 1000 / 4000 = 0.02,
// and an exact key multiplies the weight by 4. For e1000 the context's 0.5 replaces its own 0.02,
// giving 2.0. The word under cat must not appear at all.
TEST_F(LatinKeys, ExactKeysScoreFourTimesTheirWeightAndPromoteByCount) {
  Query q(engine_, "bar");
  q.context.continuations["e1000"] = 0.5;  // the context outweighs the word's own share
  CompletionPool pool;
  ASSERT_TRUE(complete_latin_keys(q.context, pool).has_value());

  const ScoreMap expected = {{"e1000", 4.0 * 0.5},
                             {"e999", 4.0 * (0.08 * (999.0 / 4000.0))},
                             {"k1000", 0.08 * (1000.0 / 4000.0)},
                             {"k999", 0.08 * (999.0 / 4000.0)}};
  EXPECT_EQ(pool.scores, expected);
  // Exact keys are always preferred and pinned from count 1000; prefix keys preferred from 1000.
  EXPECT_EQ(pool.preferred, (TextSet{"e1000", "e999", "k1000"}));
  EXPECT_EQ(pool.pinned, (TextSet{"e1000"}));
}

// The numeric count replaces the corpus count while the divisor stays 4000, so e999 scores 4 *
// 0.08 * 3 / 4000 = 0.00024.
TEST_F(LatinKeys, AfterANumberKeyWordsWeighByTheirNumericCounts) {
  engine_->assets.suffix_raw_values[query_test::word_id(*engine_, "e999")] = 3;
  engine_->assets.suffix_raw_values[query_test::word_id(*engine_, "k999")] = 7;
  Query q(engine_, "bar");
  q.context.numeric = true;
  CompletionPool pool;
  ASSERT_TRUE(complete_latin_keys(q.context, pool).has_value());
  EXPECT_EQ(pool.scores.at("e999"), 4.0 * (0.08 * (3.0 / 4000.0)));
  EXPECT_EQ(pool.scores.at("k999"), 0.08 * (7.0 / 4000.0));
}

TEST_F(LatinKeys, QueriesOtherThanLatinLettersAndEnginesWithoutKeysGiveNothing) {
  const auto keyless = query_test::engine_with_words("mvf", {{"bar", 10}});
  // The buckets are filled and the word bar exists, so the empty key list is what has to stop this
  // engine. None of these cases is an error; the pool is just left untouched.
  keyless->translit_buckets = engine_->translit_buckets;
  struct Case {
    std::shared_ptr<const Engine> engine;
    std::string query;
  };
  const Case cases[] = {{engine_, "ba1"}, {engine_, "ba r"}, {engine_, ""}, {engine_, "бар"}, {keyless, "bar"}};
  for (const Case& c : cases) {
    Query q(c.engine, c.query);
    CompletionPool pool;
    ASSERT_TRUE(complete_latin_keys(q.context, pool).has_value());
    EXPECT_TRUE(pool.scores.empty() && pool.preferred.empty() && pool.pinned.empty()) << c.query;
  }
}

// The query abcde splits into the key abc and the suffix code de, giving stem followed by g; abcd
// would give stem followed by f.
TEST(LatinKeysTransliteration, RunsFromFiveCharactersWithTheOptionOn) {
  const std::string f = index_test::cps({0x1833});
  const std::string g = index_test::cps({0x1833, 0x1821});
  auto engine = query_test::engine_with_words("mvf", {{"stem", 40}});
  set_keys_and_buckets(*engine, {{"abc", "stem"}});
  engine->assets.suffix = query_test::suffix_tables({{f, 'n', 10}, {g, 'n', 10}});
  engine->assets.suffix_codes = {{"d", f}, {"de", g}};
  // Four characters would give forms; the source does not ask for them.
  ASSERT_FALSE(transliteration_lookup(make_engine_handle(engine), "abcd", false)->empty());
  const auto forms = transliteration_lookup(make_engine_handle(engine), "abcde", false);
  ASSERT_EQ(forms->size(), 1u);
  const ScoredText form = forms->front();
  ASSERT_EQ(form.text, "stem" + g);

  struct Case {
    std::string query;
    bool option;
    ScoreMap expected;
  };
  const Case cases[] = {
      {"abcde", true, {{form.text, form.score}}},
      {"abcde", false, {}},
      {"abcd", true, {}},
  };
  for (const Case& c : cases) {
    Query q(engine, c.query);
    q.view.options[kOptionTranslitLookup] = c.option;
    CompletionPool pool;
    ASSERT_TRUE(complete_latin_keys(q.context, pool).has_value());
    EXPECT_EQ(pool.scores, c.expected) << c.query << " " << c.option;
    // Every form that reaches the pool is also preferred.
    EXPECT_EQ(pool.preferred.size(), c.expected.size()) << c.query << " " << c.option;
  }
}

// Corpus total 100. Each source of candidates names its own words: "key-" words through the key
// table, "vocab-" words through the prefix words.
class TypoVariantCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = query_test::engine_with_words(
        "mvf",
        {{"key-bad", 30}, {"key-bta", 20}, {"key-baa", 5}, {"vocab-bad", 0}, {"vocab-bta", 40}, {"vocab-baa", 5}});
    set_keys_and_buckets(*engine_, {{"bad", "key-bad"}, {"bta", "key-bta"}, {"baa", "key-baa"}});
    const auto id = [&](std::string_view word) { return query_test::word_id(*engine_, word); };
    // Puts the vocab- words under the same three strings that serve as keys, so the word in the
    // pool tells which route a variant took. The index is set by hand, as these words do not begin
    // with those strings.
    engine_->core.prefix_idx = bucket_table(
        {{"baa", {id("vocab-baa")}}, {"bad", {id("vocab-bad")}}, {"bta", {id("vocab-bta")}}});
  }

  std::shared_ptr<Engine> engine_;
};

// A variant of cost c scales its words by exp(-4c), about 0.20 for 0.4 and 0.09 for 0.6. The key
// route weighs a share by 0.08 and the vocabulary route by 0.16. The key route needs Latin
// substitutions on and three letters, so bta finds key-bta in the first case and vocab-bta in the
// second. In the third, bba has no entry and adds nothing.
TEST_F(TypoVariantCompletion, LatinVariantsOfThreeLettersGoThroughTheKeysAnyOtherThroughTheVocabulary) {
  using Options = std::vector<std::size_t>;
  struct Case {
    const char* name;
    std::string query;
    Options on;
    std::vector<TypoVariant> variants;  // what the generator gives, for reading the case
    ScoreMap expected;
  };
  const double w04 = std::exp(-4.0 * 0.4);
  const double w06 = std::exp(-4.0 * 0.6);
  const double w035 = std::exp(-4.0 * 0.35);
  const Case cases[] = {
      {"latin substitutions on",
       "bat",
       {kOptionTypoCorrection, kOptionLatinSubstitutions},
       {{"bad", 0.4}, {"bta", 0.6}},
       {{"key-bad", w04 * (0.08 * (30.0 / 100.0))}, {"key-bta", w06 * (0.08 * (20.0 / 100.0))}}},
      {"latin substitutions off",
       "bat",
       {kOptionTypoCorrection},
       {{"bta", 0.6}},
       {{"vocab-bta", w06 * (0.16 * (40.0 / 100.0))}}},
      {"two letters",
       "ba",
       {kOptionTypoCorrection, kOptionTypoEdits, kOptionLatinSubstitutions},
       {{"baa", 0.35}, {"bba", 0.35}},
       {{"vocab-baa", w035 * (0.16 * (5.0 / 100.0))}}},
      {"correction off", "bat", {kOptionLatinSubstitutions}, {}, {}},
  };
  for (const Case& c : cases) {
    Query q(engine_, c.query);
    // Clears the default options first, so a case runs with exactly those it lists.
    q.view.options = {};
    for (std::size_t option : c.on) q.view.options[option] = true;
    // Checks the generator before the scores, so a changed variant or cost shows up here and not
    // as a puzzling score.
    ASSERT_EQ(typo_variants(q.view, c.query, false), c.variants) << c.name;
    CompletionPool pool;
    ASSERT_TRUE(complete_typo_variants(q.context, pool).has_value()) << c.name;
    EXPECT_EQ(pool.scores, c.expected) << c.name;
    EXPECT_TRUE(pool.preferred.empty() && pool.pinned.empty()) << c.name;
  }
}

TEST_F(TypoVariantCompletion, OnTheKeyTableAVariantWithOtherThanLatinLettersIsSkipped) {
  // No Latin variant of "bat" starts this key.
  const std::string mixed = index_test::cps({0x1832}) + "at";
  engine_ = query_test::engine_with_words("mvf", {{"key-bad", 30}, {"key-mixed", 20}});
  set_keys_and_buckets(*engine_, {{"bad", "key-bad"}, {mixed, "key-mixed"}});
  // Lets b be read as U+1832 at cost 0.2, which turns bat into the mixed key set above.
  engine_->assets.keymap_alternatives[U'b'] = {{0x1832, 0.2}};
  Query q(engine_, "bat");
  const std::vector<TypoVariant> variants = typo_variants(q.view, "bat", false);
  // The mixed variant must really be generated and its key exists, so its absence from the pool
  // shows that it was skipped. Finding key-bad shows that the key route ran.
  ASSERT_NE(std::find(variants.begin(), variants.end(), TypoVariant{mixed, 0.2}), variants.end());
  CompletionPool pool;
  ASSERT_TRUE(complete_typo_variants(q.context, pool).has_value());
  EXPECT_TRUE(pool.scores.contains("key-bad"));
  EXPECT_FALSE(pool.scores.contains("key-mixed"));
}

// Covers both routes: bat reaches key-bta through the keys and ba reaches vocab-baa through the
// vocabulary. The numeric counts 3 and 9 stand in for the corpus counts 20 and 5, still over the
// total of 100.
TEST_F(TypoVariantCompletion, AfterANumberVariantWordsWeighByTheirNumericCounts) {
  engine_->assets.suffix_raw_values[query_test::word_id(*engine_, "key-bta")] = 3;
  engine_->assets.suffix_raw_values[query_test::word_id(*engine_, "vocab-baa")] = 9;
  struct Case {
    std::string query;
    std::string word;
    double expected;
  };
  const Case cases[] = {
      {"bat", "key-bta", std::exp(-4.0 * 0.6) * (0.08 * (3.0 / 100.0))},
      {"ba", "vocab-baa", std::exp(-4.0 * 0.35) * (0.16 * (9.0 / 100.0))},
  };
  for (const Case& c : cases) {
    Query q(engine_, c.query);
    q.context.numeric = true;
    CompletionPool pool;
    ASSERT_TRUE(complete_typo_variants(q.context, pool).has_value());
    EXPECT_EQ(pool.scores.at(c.word), c.expected) << c.query;
  }
}

// The context's 0.25 takes the place of the word's own 0.16 * 5 / 100 = 0.008, and the cost factor
// still applies: exp(-1.4) * 0.25 is about 0.062.
TEST_F(TypoVariantCompletion, VocabularyVariantsWeighTheirWordsUnderTheContext) {
  Query q(engine_, "ba");
  q.context.continuations["vocab-baa"] = 0.25;
  CompletionPool pool;
  ASSERT_TRUE(complete_typo_variants(q.context, pool).has_value());
  EXPECT_EQ(pool.scores, (ScoreMap{{"vocab-baa", std::exp(-4.0 * 0.35) * 0.25}}));
}

}  // namespace
}  // namespace tavn
