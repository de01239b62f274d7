// SPDX-License-Identifier: Apache-2.0
// Completion of inflected forms: the stems a typed stem stands for, the single and chained suffix
// passes, and the best 8 raised into the completion pool.
#include "ime_core/engine/stem_suffix_completion.h"

#include <gtest/gtest.h>

#include <set>

#include "ime_core/engine/stem_suffix.h"
#include "query_test_support.h"

namespace tavn {
namespace {

using index_test::cps;
using index_test::WordRow;
using query_test::SuffixRow;

// Arabic-script letters of the Uyghur and Kazakh fixtures.
constexpr char32_t kBe = 0x0628, kPe = 0x067E, kTe = 0x062A, kRe = 0x0631, kLam = 0x0644, kSheen = 0x0634;
constexpr char32_t kAlef = 0x0627, kMaksura = 0x0649, kAe = 0x06D5;
constexpr char32_t kGhain = 0x063A, kQaf = 0x0642, kGaf = 0x06AF, kKaf = 0x0643, kAin = 0x0639;

using Texts = std::set<std::string>;

struct Completed {
  CompletionPool pool;
  Result<void> outcome;
};

Completed complete(const EngineHandle& view, std::string query, ScoreMap continuations = {}, bool numeric = false,
                   CompletionPool pool = {}) {
  const CompletionContext q{view, *view.engine, std::move(query), {}, std::nullopt, std::nullopt,
                            std::move(continuations), numeric};
  Completed run{std::move(pool), {}};
  run.outcome = complete_stem_suffix_forms(q, run.pool);
  return run;
}

Texts pooled(const CompletionPool& pool) {
  Texts texts;
  for (const auto& [text, value] : pool.scores) texts.insert(text);
  return texts;
}

// Every pooled form is preferred, and nothing else is.
Texts offered(const Completed& run) {
  EXPECT_TRUE(run.outcome.has_value()) << run.outcome.error();
  EXPECT_EQ(Texts(run.pool.preferred.begin(), run.pool.preferred.end()), pooled(run.pool));
  return pooled(run.pool);
}

std::shared_ptr<Engine> engine_with(std::string language, const std::vector<WordRow>& words,
                                    const std::vector<SuffixRow>& suffixes) {
  auto engine = query_test::engine_with_words(std::move(language), words);
  engine->assets.suffix = query_test::suffix_tables(suffixes);
  return engine;
}

TEST(StemSuffixCompletion, StemsRunFromOneCharacterShortOfTheQueryDownToTwo) {
  // Every prefix of abcd is a frequent word; each suffix fits exactly one split.
  const auto engine = engine_with("mn_cyrl", {{"a", 50}, {"ab", 40}, {"abc", 30}, {"abcd", 30}},
                                  {{"cq", 'n', 5}, {"bcr", 'n', 5}, {"dq", 'n', 5}, {"cdr", 'n', 5},
                                   {"bcds", 'n', 5}, {"bz", 'n', 5}, {"x", 'n', 5}});
  const EngineHandle view = make_engine_handle(engine);
  struct Case {
    std::string query;
    Texts expected;
  };
  const Case cases[] = {
      {"ab", {}},                      // too short: a + bz is never tried
      {"abc", {"abcq", "abcdr"}},      // ab + c..., not a + bc...
      {"abcd", {"abcdq", "abcdr"}},    // abc + d..., ab + cd...; neither a + bcd... nor abcd + x
  };
  for (const Case& c : cases) EXPECT_EQ(offered(complete(view, c.query)), c.expected) << c.query;
}

TEST(StemSuffixCompletion, APlainStemNeedsACountOfTwenty) {
  for (const std::uint32_t count : {19u, 20u}) {
    const auto engine = engine_with("mn_cyrl", {{"ab", count}, {"zz", 50}}, {{"cq", 'n', 5}});
    const Texts expected = count >= 20 ? Texts{"abcq"} : Texts{};
    EXPECT_EQ(offered(complete(make_engine_handle(engine), "abc")), expected) << count;
  }
}

TEST(CompletionStems, RepairedLastLettersAndUyghurVowelVariantsThatAreFrequentWords) {
  const std::vector<WordRow> words = {
      {cps({kBe, kAlef, kGhain}), 25}, {cps({kBe, kAlef, kQaf}), 20},  {cps({kRe, kAlef, kQaf}), 19},
      {cps({kBe, kAe, kKaf}), 30},     {cps({kBe, kMaksura, kLam}), 20}, {cps({kBe, kAlef, kLam}), 30},
      {cps({kBe, kAe, kLam}), 20},     {cps({kBe, kAlef, kRe, kAlef, kTe}), 30},
      {cps({kTe, kMaksura, kQaf}), 20}, {cps({kTe, kAe, kGhain}), 20}, {cps({kTe, kAlef, kQaf}), 20},
      {cps({kAlef, kPe}), 20},         {cps({kAlef, kQaf}), 20},        {cps({kAlef, kKaf}), 20},
      {cps({kBe, kAlef}), 30},
  };
  struct Case {
    const char* language;
    std::string stem;
    std::vector<CompletionStem> expected;
  };
  const Case cases[] = {
      // ug: gh and gaf are written for q and k before a vowel.
      {"ug", cps({kBe, kAlef, kGhain}), {{cps({kBe, kAlef, kGhain}), false}, {cps({kBe, kAlef, kQaf}), true}}},
      {"ug", cps({kRe, kAlef, kGhain}), {}},  // the repaired stem has only 19
      {"ug", cps({kBe, kAe, kGaf}), {{cps({kBe, kAe, kKaf}), true}}},
      // ug: a last vowel U+0649 may stand for alef or ae.
      {"ug",
       cps({kBe, kMaksura, kLam}),
       {{cps({kBe, kMaksura, kLam}), false}, {cps({kBe, kAlef, kLam}), true}, {cps({kBe, kAe, kLam}), true}}},
      {"ug", cps({kBe, kMaksura}), {{cps({kBe, kAlef}), true}}},
      // The last vowel letter decides: alef after the maksura gives no variant.
      {"ug", cps({kBe, kMaksura, kRe, kAlef, kTe}), {}},
      // Repaired first, then the stem's variants, then the repaired stem's.
      {"ug",
       cps({kTe, kMaksura, kGhain}),
       {{cps({kTe, kMaksura, kQaf}), true}, {cps({kTe, kAe, kGhain}), true}, {cps({kTe, kAlef, kQaf}), true}}},
      {"ug", cps({kAlef, kGhain}), {{cps({kAlef, kQaf}), true}}},
      // kk_arab: its own last-letter repairs and no vowel variants.
      {"kk_arab", cps({kAlef, kBe}), {{cps({kAlef, kPe}), true}}},
      {"kk_arab", cps({kAlef, kAin}), {{cps({kAlef, kQaf}), true}}},
      {"kk_arab", cps({kAlef, kGaf}), {{cps({kAlef, kKaf}), true}}},
      {"kk_arab", cps({kAlef, kGhain}), {}},
      {"kk_arab", cps({kBe, kMaksura}), {}},
      // Other languages repair nothing.
      {"mn_cyrl", cps({kBe, kAlef, kGhain}), {{cps({kBe, kAlef, kGhain}), false}}},
      {"mn_cyrl", cps({kBe, kMaksura}), {}},
  };
  for (const Case& c : cases) {
    const auto engine = query_test::engine_with_words(c.language, words);
    const auto stems = completion_stems(*engine, c.stem);
    ASSERT_TRUE(stems.has_value()) << stems.error();
    EXPECT_EQ(*stems, c.expected) << c.language << " " << c.stem;
  }
}

TEST(StemSuffixCompletion, UyghurStemVariantsTakeOnlyVowelInitialSuffixes) {
  const auto engine = engine_with("ug",
                                  {{cps({kBe, kAlef, kGhain}), 25}, {cps({kBe, kAlef, kQaf}), 20},
                                   {cps({kRe, kAlef, kQaf}), 19}, {cps({kBe, kMaksura, kLam}), 20},
                                   {cps({kBe, kAlef, kLam}), 30}, {cps({kBe, kAe, kLam}), 20},
                                   {cps({kBe, kAlef}), 30}},
                                  {{cps({kAlef, kSheen}), 'n', 10}, {cps({kLam, kAlef, kRe}), 'n', 10}});
  const EngineHandle view = make_engine_handle(engine);
  struct Case {
    std::string query;
    Texts expected;
  };
  const Case cases[] = {
      {cps({kBe, kAlef, kGhain, kAlef}),
       {cps({kBe, kAlef, kGhain, kAlef, kSheen}), cps({kBe, kAlef, kQaf, kAlef, kSheen})}},
      // The written stem takes a consonant-initial suffix, its repaired form does not.
      {cps({kBe, kAlef, kGhain, kLam}), {cps({kBe, kAlef, kGhain, kLam, kAlef, kRe})}},
      {cps({kRe, kAlef, kGhain, kAlef}), {}},
      // The maksura stem and both its variants; the variant of the two-letter stem gets no lar.
      {cps({kBe, kMaksura, kLam, kAlef}),
       {cps({kBe, kMaksura, kLam, kAlef, kSheen}), cps({kBe, kAlef, kLam, kAlef, kSheen}),
        cps({kBe, kAe, kLam, kAlef, kSheen})}},
  };
  for (const Case& c : cases) EXPECT_EQ(offered(complete(view, c.query)), c.expected) << c.query;
}

TEST(StemSuffixCompletion, SuffixClassMustAgreeWithTheStemsHarmony) {
  // ном is back, нэм front, нгм neutral.
  const auto engine = engine_with("mn_cyrl", {{"ном", 30}, {"нэм", 30}, {"нгм", 30}},
                                  {{"ха", 'a', 5}, {"хб", 'b', 5}, {"хн", 'n', 5}});
  const EngineHandle view = make_engine_handle(engine);
  struct Case {
    std::string query;
    Texts expected;
  };
  const Case cases[] = {
      {"номх", {"номха", "номхн"}},
      {"нэмх", {"нэмхб", "нэмхн"}},
      {"нгмх", {"нгмха", "нгмхб", "нгмхн"}},
  };
  for (const Case& c : cases) EXPECT_EQ(offered(complete(view, c.query)), c.expected) << c.query;
}

TEST(StemSuffixCompletion, AJoinThatIsAWordOrBlockedIsNeverOffered) {
  const auto engine = engine_with("mn_cyrl", {{"ном", 30}, {"номын", 1}},
                                  {{"ын", 'n', 5}, {"ыг", 'n', 5}, {"ыс", 'n', 5}, {"ыр", 'n', 5}});
  engine->assets.block.blocked_words.insert("номыг");
  engine->assets.block.blocked_associations.insert("номыс");
  EXPECT_EQ(offered(complete(make_engine_handle(engine), "номы")), Texts{"номыр"});
}

TEST(StemSuffixCompletion, NothingWithoutTheMorphOptionOrASuffixTable) {
  const auto engine = engine_with("mn_cyrl", {{"ab", 20}}, {{"cq", 'n', 5}, {"c", 'n', 5}});
  engine->assets.suffix_chains["c"] = {{"qqz", 'n', 5}};
  EngineHandle view = make_engine_handle(engine);
  ASSERT_EQ(offered(complete(view, "abc")), (Texts{"abc", "abcq"}));
  ASSERT_EQ(offered(complete(view, "abcqq")), Texts{"abcqqz"});

  view.options[kOptionMorph] = false;
  EXPECT_EQ(offered(complete(view, "abc")), Texts{});
  EXPECT_EQ(offered(complete(view, "abcqq")), Texts{});

  view = make_engine_handle(engine);
  engine->assets.suffix.entries.clear();  // the forms and chains alone do not switch it on
  EXPECT_EQ(offered(complete(view, "abc")), Texts{});
  EXPECT_EQ(offered(complete(view, "abcqq")), Texts{});
}

TEST(StemSuffixCompletion, ScoreIsTheSuffixShareOfTheStemShareOrTheContinuationScore) {
  // Corpus total 100, suffix total 50.
  const auto engine = engine_with("mn_cyrl", {{"ном", 40}, {"ба", 60}}, {{"ан", 'a', 20}, {"ын", 'n', 30}});
  engine->assets.suffix_raw_values[query_test::word_id(*engine, "ном")] = 80;
  const EngineHandle view = make_engine_handle(engine);
  const double plain = 0.3 * ((0.16 * (40.0 / 100.0)) * (20.0 / 50.0));
  const double numeric = 0.3 * ((0.16 * (80.0 / 100.0)) * (20.0 / 50.0));
  struct Case {
    double continuation;
    bool numeric;
    double expected;
  };
  const Case cases[] = {
      {0.0, false, plain},
      {1e-9, false, plain},
      {0.5, false, 0.5},  // the context's own score when it is the larger
      {0.0, true, numeric},
  };
  for (const Case& c : cases) {
    ScoreMap continuations;
    if (c.continuation > 0.0) continuations.emplace("номан", c.continuation);
    const Completed run = complete(view, "нома", std::move(continuations), c.numeric);
    ASSERT_EQ(offered(run), Texts{"номан"});
    EXPECT_EQ(run.pool.scores.at("номан"), c.expected) << c.continuation << " " << c.numeric;
  }
}

TEST(StemSuffixCompletion, ChainedSuffixesNeedFiveCharactersAndANonEmptySecondPart) {
  // Every prefix of abcd is frequent; the suffix table itself matches nothing typed here.
  const auto engine = engine_with("mn_cyrl", {{"ab", 20}, {"abc", 30}, {"abcd", 30}, {"ном", 30}, {"zz", 20}},
                                  {{"q", 'n', 1}});
  SuffixTables& suffixes = engine->assets.suffix;
  suffixes.total = 100;
  for (const SuffixRow& form : std::vector<SuffixRow>{{"c", 'n', 10}, {"de", 'n', 10}, {"e", 'n', 10},
                                                      {"т", 'a', 10}, {"с", 'b', 10}}) {
    suffixes.info[form.text] = {form.class_letter, form.count};
  }
  engine->assets.suffix_chains = {{"c", {{"dex", 'n', 4}}},
                                  {"de", {{"y", 'n', 4}}},
                                  {"e", {{"z", 'n', 4}}},
                                  {"т", {{"ха", 'a', 4}, {"хб", 'b', 4}}},
                                  {"с", {{"хн", 'n', 4}}}};
  const EngineHandle view = make_engine_handle(engine);
  struct Case {
    std::string query;
    Texts expected;
  };
  const Case cases[] = {
      // ab + c + de...; never abc + de + (nothing typed) or abcd + e + (nothing typed).
      {"abcde", {"abcdex"}},
      {"abcd", {}},  // four characters: ab + c + d... is not tried
      {"номтх", {"номтха"}},  // the front second suffix does not follow a back stem
      {"номсх", {}},          // nor does a front first suffix
  };
  for (const Case& c : cases) EXPECT_EQ(offered(complete(view, c.query)), c.expected) << c.query;

  // Corpus total 130.
  const double stem = (20.0 / 130.0) * 0.16;
  const double expected = 0.3 * ((4.0 / 100.0) * (0.3 * ((10.0 / 100.0) * stem)));
  EXPECT_EQ(complete(view, "abcde").pool.scores.at("abcdex"), expected);
}

TEST(StemSuffixCompletion, KeepsTheBestEightByValueThenText) {
  struct Case {
    std::uint64_t last_count;
    std::string dropped;
  };
  const Case cases[] = {
      {5, "abx8"},  // nine equal forms: the one sorting last goes (abx itself sorts first)
      {6, "abx7"},  // a better form is kept even though its text sorts last
  };
  for (const Case& c : cases) {
    std::vector<SuffixRow> suffixes = {{"x", 'n', 5}};
    for (int i = 1; i <= 7; ++i) suffixes.push_back({"x" + std::to_string(i), 'n', 5});
    suffixes.push_back({"x8", 'n', c.last_count});
    const auto engine = engine_with("mn_cyrl", {{"ab", 20}}, suffixes);
    Texts expected = {"abx", "abx1", "abx2", "abx3", "abx4", "abx5", "abx6", "abx7", "abx8"};
    expected.erase(c.dropped);
    EXPECT_EQ(offered(complete(make_engine_handle(engine), "abx")), expected) << c.last_count;
  }
}

TEST(StemSuffixCompletion, RaisesIntoThePoolWithoutLoweringIt) {
  const auto engine = engine_with("mn_cyrl", {{"ab", 20}}, {{"x", 'n', 5}, {"xy", 'n', 5}});
  CompletionPool earlier;
  earlier.raise("abx", 2.0);
  earlier.raise("abxy", 0.0);
  const Completed run = complete(make_engine_handle(engine), "abx", {}, false, std::move(earlier));
  ASSERT_EQ(offered(run), (Texts{"abx", "abxy"}));
  EXPECT_EQ(run.pool.scores.at("abx"), 2.0);
  EXPECT_EQ(run.pool.scores.at("abxy"), 0.3 * ((0.16 * 1.0) * (5.0 / 10.0)));
}

}  // namespace
}  // namespace tavn
