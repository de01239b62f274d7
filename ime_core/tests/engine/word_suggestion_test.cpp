// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/word_suggestion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "asset_builder/asset_builder.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/context_tokens.h"
#include "ime_core/engine/query_probability_context.h"
#include "ime_core/engine/stem_suffix.h"
#include "ime_core/engine/typo_variants.h"
#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;

std::string cps(std::initializer_list<char32_t> code_points) {
  std::string text;
  for (char32_t c : code_points) append_utf8(text, c);
  return text;
}

const std::string kKhol = "\xD1\x85\xD0\xBE\xD0\xBB";                                                    // хол 10
const std::string kKhoel = "\xD1\x85\xD3\xA9\xD0\xBB";                                                   // хөл 300
const std::string kKol = "\xD0\xBA\xD0\xBE\xD0\xBB";                                                     // кол 100
const std::string kMongol = "\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE\xD0\xBB";                          // монгол 400
const std::string kMongolchuud = kMongol + "\xD1\x87\xD1\x83\xD1\x83\xD0\xB4";                           // монголчууд 50
const std::string kMongolyn = kMongol + "\xD1\x8B\xD0\xBD";                                              // монголын 40
const std::string kNom = "\xD0\xBD\xD0\xBE\xD0\xBC";                                                     // ном 95
const std::string kMuu = "\xD0\xBC\xD1\x83\xD1\x83";                                                     // муу 5
const std::string kMongo = "\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE";                                   // монго
const std::string kUud = "\xD1\x83\xD1\x83\xD0\xB4";                                                     // ууд
const std::string kZe = "\xD0\xB7";                                                                      // з

// Word counts add up to 1000, so a count of 400 is a unigram share of 0.4.
EngineTables mongolian_tables(std::string extra_block_lines = {}) {
  EngineTables t;
  t.words = {{kKhol, 10},        {kKhoel, 300},    {kKol, 100}, {kMongol, 400},
             {kMongolchuud, 50}, {kMongolyn, 40}, {kNom, 95},  {kMuu, 5}};
  t.rows = {{{kNom}, {{kMongol, 9}, {kMongolyn, 1}}}};
  t.assets["_block.tsv"] = "# blocked\n" + kMuu + "\tblock_word\n" + extra_block_lines;
  t.assets["_suffix_raw.tsv"] = kMongolchuud + "\t500\n";
  return t;
}

struct Expected {
  std::string text;
  double score;
};

void expect_list(const Result<std::vector<WordSuggestion>>& got, const std::vector<Expected>& expected,
                 const std::string& what) {
  ASSERT_TRUE(got) << what << ": " << got.error();
  ASSERT_EQ(got->size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*got)[i].text, expected[i].text) << what << " #" << i;
    EXPECT_DOUBLE_EQ((*got)[i].score, expected[i].score) << what << " #" << i;
  }
}

class WordSuggestionTest : public ::testing::Test {
 protected:
  Result<std::vector<WordSuggestion>> suggest(const std::string& text, std::vector<std::string> context = {},
                                              std::uint32_t limit = 10) {
    return word_suggestion_root(view_, text, context, limit);
  }

  testdata::TempDir dir_;
  EngineHandle view_ = loaded_engine::load_engine(dir_, mongolian_tables());
};

TEST_F(WordSuggestionTest, ABlockedWordAnswersItselfAloneWhateverTheLimit) {
  expect_list(suggest(kMuu, {}, 64), {{kMuu, 1.0}}, "blocked vocabulary word");
}

TEST_F(WordSuggestionTest, AWordComesFirstThenVariantsTwentyTimesAsFrequent) {
  // хөл is one confusable letter (cost 0.3) away and 30 times as frequent; кол only 10 times.
  expect_list(suggest(kKhol), {{kKhol, 1.0}, {kKhoel, std::exp(-4 * 0.3) * 0.3}}, "frequent variant");
  expect_list(suggest(kKhol, {kNom}), {{kKhol, 1.0}, {kKhoel, std::exp(-4 * 0.3) * 0.3}},
              "the unigram share, whatever the context");
  expect_list(suggest(kKhol, {}, 1), {{kKhol, 1.0}}, "limit 1");
  expect_list(suggest(kKhoel), {{kKhoel, 1.0}}, "variants less frequent");
  view_.options[kOptionTypoCorrection] = false;
  expect_list(suggest(kKhol), {{kKhol, 1.0}}, "typo correction off");
}

TEST(WordSuggestion, VariantsListedAsBlockedAssociationsAreLeftOut) {
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, mongolian_tables(kKhoel + "\tblock_assoc\n"));
  expect_list(word_suggestion_root(view, kKhol, {}, 10), {{kKhol, 1.0}}, "blocked association");
}

TEST_F(WordSuggestionTest, ANonWordGetsCompletionsWeightedByTheContext) {
  const std::vector<Expected> unigram = {
      {kMongol, 0.16 * 0.4}, {kMongolchuud, 0.16 * 0.05}, {kMongolyn, 0.16 * 0.04}};
  expect_list(suggest(kMongo), unigram, "no context");
  expect_list(suggest(kMongo, {"<s>"}), unigram, "sentence start");
  expect_list(suggest(kMongo, {""}), unigram, "an empty last word is no number");
  // After ном the next-word map outweighs the unigram fallback.
  expect_list(suggest(kMongo, {kNom}), {{kMongol, 0.4 * 9 / 10}, {kMongolyn, 0.4 * 1 / 10}, {kMongolchuud, 0.16 * 0.05}},
              "next words");
  expect_list(suggest(kMongo, {kNom}, 2), {{kMongol, 0.4 * 9 / 10}, {kMongolyn, 0.4 * 1 / 10}}, "limit 2");
}

TEST_F(WordSuggestionTest, ANumberOrLatinWordBeforeSwitchesToTheNumericCounts) {
  const std::vector<Expected> numeric = {
      {kMongolchuud, 0.16 * 0.5}, {kMongol, 0.16 * 0.4}, {kMongolyn, 0.16 * 0.04}};
  for (const std::string& last : {std::string("5"), std::string("abc"), cps({0x1812}), std::string("12:30")}) {
    expect_list(suggest(kMongo, {kNom, last}), numeric, last);
  }
}

TEST_F(WordSuggestionTest, AThreeCharacterNonWordAlsoTriesItselfWithoutTheLastCharacter) {
  // ном is also the dropped-letter edit of номз (cost 0.85); the cut at cost 0.5 weighs more.
  expect_list(suggest(kNom + kZe), {{kNom, std::exp(-2.0) * 0.095}}, "dropped last character");
  view_.options[kOptionTypoEdits] = false;
  expect_list(suggest(kNom + kZe), {}, "only with both typo switches");
}

TEST(WordSuggestion, StemAndSuffixFormsJoinTheNonWordSuggestions) {
  EngineTables t = mongolian_tables();
  t.assets["_suffix_table.tsv"] = kUud + "\t\tback\t\t10\n";
  testdata::TempDir dir;
  EngineHandle view = loaded_engine::load_engine(dir, t);
  const std::string typed = kMongol + "\xD1\x83\xD1\x83\xD1\x82";  // монголуут: the suffix one letter off
  auto forms = stem_suffix_suggestions(view, typed, false);
  ASSERT_TRUE(forms) << forms.error();
  ASSERT_TRUE(forms->contains(kMongol + kUud));
  auto got = word_suggestion_root(view, typed, {}, 64);
  ASSERT_TRUE(got) << got.error();
  ASSERT_FALSE(got->empty());
  EXPECT_EQ(got->front().text, kMongol + kUud);
  EXPECT_DOUBLE_EQ(got->front().score, forms->at(kMongol + kUud));

  view.options[kOptionMorph] = false;
  got = word_suggestion_root(view, typed, {}, 64);
  ASSERT_TRUE(got);
  for (const WordSuggestion& s : *got) EXPECT_NE(s.text, kMongol + kUud);
}

// The three cases on the other suffixing and syllabic scripts: a blocked word, a word with a
// frequent confusable variant, and a non-word with a completion. Counts add up to 365.
struct LanguageCase {
  const char* language;
  std::string word;      // count 10
  std::string variant;   // count 300, `cost` away
  double cost;
  std::string longer;    // count 50, completes `partial`
  std::string partial;
  std::string blocked;   // count 5
};

TEST(WordSuggestion, BlockedWordsVocabularyWordsAndNonWordsPerLanguage) {
  const LanguageCase cases[] = {
      {"ug", cps({0x0643, 0x0649, 0x062A, 0x0627, 0x0628}), cps({0x0642, 0x0649, 0x062A, 0x0627, 0x0628}), 0.4,
       cps({0x0645, 0x06D5, 0x0643, 0x062A, 0x06D5, 0x067E}), cps({0x0645, 0x06D5, 0x0643, 0x062A, 0x06D5}),
       cps({0x064A, 0x0627, 0x0645, 0x0627, 0x0646})},
      {"kk_arab", cps({0x0642, 0x0648, 0x0644}), cps({0x0643, 0x0648, 0x0644}), 0.4,
       cps({0x0642, 0x0627, 0x0632, 0x0627, 0x0642}), cps({0x0642, 0x0627, 0x0632, 0x0627}),
       cps({0x062C, 0x0627, 0x0645, 0x0627, 0x0646})},
      {"bo", cps({0x0F40, 0x0F44}), cps({0x0F41, 0x0F44}), 0.35, cps({0x0F41, 0x0F44, 0x0F0B, 0x0F54}),
       cps({0x0F41, 0x0F44, 0x0F0B}), cps({0x0F44, 0x0F53})},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.language);
    EngineTables t;
    t.language = c.language;
    t.words = {{c.word, 10}, {c.variant, 300}, {c.longer, 50}, {c.blocked, 5}};
    t.assets["_block.tsv"] = c.blocked + "\tblock_word\n";
    testdata::TempDir dir;
    EngineHandle view = loaded_engine::load_engine(dir, t);

    expect_list(word_suggestion_root(view, c.blocked, {}, 64), {{c.blocked, 1.0}}, "blocked");

    auto word = word_suggestion_root(view, c.word, {}, 64);
    ASSERT_TRUE(word) << word.error();
    ASSERT_GE(word->size(), 2u);
    EXPECT_EQ(word->front(), (WordSuggestion{c.word, 1.0}));
    EXPECT_EQ((*word)[1].text, c.variant);
    EXPECT_DOUBLE_EQ((*word)[1].score, std::exp(-4 * c.cost) * (300.0 / 365));

    auto partial = word_suggestion_root(view, c.partial, {}, 64);
    ASSERT_TRUE(partial) << partial.error();
    auto completion = std::find_if(partial->begin(), partial->end(),
                                   [&](const WordSuggestion& s) { return s.text == c.longer; });
    ASSERT_NE(completion, partial->end());
    EXPECT_DOUBLE_EQ(completion->score, 0.16 * (50.0 / 365));
    for (const WordSuggestion& s : *partial) EXPECT_NE(s.text, c.partial);
  }
}

// On the Chinese engine of a probability-row lexicon a word weighs its probability after the
// segmented context, whatever the next-word map or the unigram fallback say.
TEST(WordSuggestion, TheChineseSourceModelWeighsByTheProbabilityContext) {
  testdata::TempDir dir;
  const auto folder = testdata::build_asset_folder(testdata::AssetLanguage::zh_v5, dir.path());
  auto view = load_engine_assets(folder.lexicon, {});
  ASSERT_TRUE(view) << view.error();
  const std::string zhongguoren = "\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA";  // 中国人
  const std::string typed = zhongguoren + "\xE4\xBB\xAC";                      // 中国人们, no word
  const std::uint32_t id = find_word_id(view->engine->lexicon, zhongguoren)->id;
  for (const std::vector<std::string>& context :
       {std::vector<std::string>{}, std::vector<std::string>{"x", "<s>"}, std::vector<std::string>{zhongguoren}}) {
    auto words = tokenize_context(*view, context, nullptr);
    ASSERT_TRUE(words) << words.error();
    auto pc = probability_context_for_words(*view, *words);
    ASSERT_TRUE(pc) << pc.error();
    const double p = context_word_probability(view->engine->lexicon, *pc, id).value();
    auto got = word_suggestion_root(*view, typed, context, 64);
    ASSERT_TRUE(got) << got.error();
    auto hit = std::find_if(got->begin(), got->end(), [&](const WordSuggestion& s) { return s.text == zhongguoren; });
    ASSERT_NE(hit, got->end());
    // The typed text without its last character, at cost 0.5.
    EXPECT_DOUBLE_EQ(hit->score, std::exp(-2.0) * p);
  }
}

// A probability-row Chinese lexicon small enough to work its probabilities out by hand. Counts add
// up to 100; rows hold probabilities in billionths. 学生 has the unigram share 0.25 and is:
//   at the sentence start (the "<s>" row at half weight): 0.25 x (0.5 x 0.5 + 0.5) + 0.5 x 0.5 = 0.4375
//   after 人:                                              0.25 x (1 - 0.75) + 0.75 = 0.8125
//   after 中国 人:                                         0.8125 x (1 - 0.5) + 0.5 = 0.90625
// The pair row (人, <s>) would give 0.4375 x 0.5 + 0.5 = 0.71875 to a context that let words before
// the sentence start count.
TEST(WordSuggestion, ChineseNonWordsByLiteralProbabilities) {
  const std::string ren = "\xE4\xBA\xBA";                     // 人
  const std::string xuesheng = "\xE5\xAD\xA6\xE7\x94\x9F";  // 学生
  const std::string zhongguo = "\xE4\xB8\xAD\xE5\x9B\xBD";  // 中国
  const std::string men = "\xE4\xBB\xAC";                     // 们, no word
  EngineTables t;
  t.language = "zh";
  t.version = 5;
  t.words = {{ren, 50}, {xuesheng, 25}, {zhongguo, 25}};
  t.rows = {{{loaded_engine::kStart}, {{xuesheng, 500000000}}},
            {{ren}, {{xuesheng, 750000000}}},
            {{zhongguo, ren}, {{xuesheng, 500000000}}},
            {{ren, loaded_engine::kStart}, {{xuesheng, 500000000}}}};
  t.assets["_segmentation.tsv"] = ren + "\t50\n" + xuesheng + "\t25\n" + zhongguo + "\t25\n";
  t.assets["_translit.tsv"] = ren + "\tren\n" + xuesheng + "\txuesheng\n" + zhongguo + "\tzhongguo\n";
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  ASSERT_TRUE(view.engine);

  struct Case {
    std::string typed;
    std::vector<std::string> context;
    std::vector<Expected> expected;
    const char* what;
  };
  // A non-word of three characters or more is also read without its last character (cost 0.5).
  const double cut = std::exp(-2.0);
  const Case cases[] = {
      {xuesheng + men, {}, {{xuesheng, cut * 0.4375}}, "no context"},
      {xuesheng + men, {"<s>"}, {{xuesheng, cut * 0.4375}}, "sentence start"},
      {xuesheng + men, {ren, "<s>"}, {{xuesheng, cut * 0.4375}}, "words before the sentence start are ignored"},
      {xuesheng + men, {ren}, {{xuesheng, cut * 0.8125}}, "after one word"},
      {xuesheng + men, {zhongguo, ren}, {{xuesheng, cut * 0.90625}}, "after two words"},
      {ren + men, {}, {}, "two characters keep their last one"},
  };
  for (const Case& c : cases) expect_list(word_suggestion_root(view, c.typed, c.context, 10), c.expected, c.what);
}

TEST(WordSuggestion, TypedWordsAreNormalisedAsTheLanguageWritesThem) {
  testdata::TempDir dir;
  const auto folder = testdata::build_asset_folder(testdata::AssetLanguage::mvf, dir.path());
  auto mvf = load_engine_assets(folder.lexicon, {});
  ASSERT_TRUE(mvf) << mvf.error();
  // A suffix word drops its variation selectors and writes U+1823 as U+1824.
  const std::string typed = cps({0x202F, 0x1823, 0x180B, 0x1828});
  auto got = word_suggestion_root(*mvf, typed, {}, 8);
  ASSERT_TRUE(got) << got.error();
  ASSERT_FALSE(got->empty());
  EXPECT_EQ(got->front(), (WordSuggestion{cps({0x202F, 0x1824, 0x1828}), 1.0}));
}

TEST_F(WordSuggestionTest, CapitalisedCyrillicIsTheLowerCaseWord) {
  expect_list(suggest("\xD0\xA5\xD0\x9E\xD0\x9B"), {{kKhol, 1.0}, {kKhoel, std::exp(-4 * 0.3) * 0.3}}, "ХОЛ");
}

}  // namespace
}  // namespace tavn
