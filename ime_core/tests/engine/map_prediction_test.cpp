// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/map_prediction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/core_indexes.h"
#include "ime_core/engine/next_word_map.h"
#include "ime_core/engine/personal_scoring.h"
#include "loaded_query_engine.h"

namespace tavn {
namespace {

using loaded_engine::EngineTables;
using loaded_engine::kStart;
using Scores = std::map<std::string, double>;
using Segments = std::vector<std::string>;

const std::string kSep(1, kPairSeparator);

Scores sorted(const ScoreMap& map) { return Scores(map.begin(), map.end()); }

void expect_scores(const Result<ScoreMap>& got, const Scores& expected, const std::string& what) {
  ASSERT_TRUE(got) << what << ": " << got.error();
  const Scores actual = sorted(*got);
  std::vector<std::string> texts;
  for (const auto& [text, score] : actual) texts.push_back(text);
  ASSERT_EQ(actual.size(), expected.size()) << what << ": " << ::testing::PrintToString(texts);
  for (const auto& [text, score] : expected) {
    ASSERT_TRUE(actual.contains(text)) << what << ": " << text;
    EXPECT_DOUBLE_EQ(actual.at(text), score) << what << ": " << text;
  }
}

// ---------------------------------------------------------------------------------------------
// Chinese engine over a count lexicon.

const std::string kZhongguo = "\xE4\xB8\xAD\xE5\x9B\xBD";                 // 中国 40
const std::string kRen = "\xE4\xBA\xBA";                                  // 人 30
const std::string kXuesheng = "\xE5\xAD\xA6\xE7\x94\x9F";                 // 学生 20, never associated
const std::string kZhong = "\xE4\xB8\xAD";                                // 中 10
const std::string kZhongguoren = kZhongguo + kRen;                        // 中国人 1
const std::string kCha = "\xE8\x8C\xB6";                                  // 茶
const std::string kZhongguocha = kZhongguo + kCha;                        // 中国茶 1
const std::string kShu = "\xE4\xB9\xA6";                                  // 书, no word
const std::string kFan = "\xE9\xA5\xAD";                                  // 饭, no word

EngineTables chinese_tables() {
  EngineTables t;
  t.language = "zh";
  t.version = 3;
  t.words = {{kZhongguo, 40}, {kRen, 30}, {kXuesheng, 20}, {kZhong, 10}, {kZhongguoren, 1}, {kZhongguocha, 1}};
  t.rows = {
      {{kStart}, {{kZhongguo, 6}, {kRen, 2}}},
      {{kZhongguo}, {{kRen, 5}, {kXuesheng, 3}}},
      {{kRen}, {{kZhong, 50}}},
  };
  t.assets["_translit.tsv"] = kZhongguo + "\tzhongguo\n" + kRen + "\tren\n" + kXuesheng + "\txuesheng\n" + kZhong +
                              "\tzhong\n" + kZhongguoren + "\tzhongguoren\n" + kZhongguocha + "\tzhongguocha\n";
  t.assets["_block.tsv"] = kXuesheng + "\tblock_assoc\n";
  return t;
}

class ChineseMapPredictionTest : public ::testing::Test {
 protected:
  testdata::TempDir dir_;
  EngineHandle view_ = loaded_engine::load_engine(dir_, chinese_tables());
};

// The word-stage map of a count lexicon is 0.4 of the row's shares (中国: 人 0.25, 学生 0.15).
TEST_F(ChineseMapPredictionTest, TheMapIsScaledByTheLastWordsObservedShareAndBlockedWordsLeave) {
  ASSERT_TRUE(view_.engine->chinese);
  struct Case {
    Segments segments;
    Scores expected;
    const char* what;
  };
  const Case cases[] = {
      // Row sum 8 of a word counted 40: x 0.2. The rests of 中国人 and 中国茶 are 1 / (2 + 40) each;
      // 人 keeps its larger row score. 学生 is in the row but never associated.
      {{kZhongguo}, {{kRen, 0.25 * (8.0 / 40)}, {kCha, 1.0 / 42}}, "row sum below the count"},
      // Row sum 50 above the count 30: the divisor is the row sum, so nothing changes.
      {{kRen}, {{kZhong, 0.4}}, "row sum above the count"},
      // No context: the sentence start's shares, unscaled.
      {{}, {{kZhongguo, 6.0 / 8}, {kRen, 2.0 / 8}}, "sentence start"},
  };
  for (const Case& c : cases) expect_scores(predict_from_maps(view_, c.segments), c.expected, c.what);
}

TEST_F(ChineseMapPredictionTest, LearnedPairsSmoothTheMapAndTheCacheBlendsIn) {
  const double a = 7.0 / 3;
  const double ren = 0.05, cha = 1.0 / 42;  // the map without learning, as above
  auto layer = std::make_shared<UserLayer>();
  layer->volatile_count = 1.0;
  layer->volatile_total = 6.0;
  add_word_count(layer->volatile_pairs, kZhongguo + kSep + kRen, 3.0);
  add_word_count(layer->volatile_pairs, kZhongguo + kSep + kCha, 1.0);
  add_word_count(layer->volatile_pairs, kZhongguo + kSep + kShu, 2.0);  // joins the map at 0
  add_word_count(layer->volatile_pairs, kRen + kSep + kZhong, 9.0);     // after another word
  // Cache total 5, a denominator of 10.
  layer->cache_total = 5.0;
  layer->cache_words = {{kCha, 2.0}};
  layer->cache_pairs = {{kZhongguo + kSep + kRen, 1.0}, {kZhongguo + kSep + kFan, 1.0}};

  // Pairs but no commit count: as good as nothing learned.
  auto uncommitted_model = std::make_shared<UserModel>();
  add_word_count(uncommitted_model->bigrams, kZhongguo + kSep + kRen, 4.0);

  // Learned pair masses 3 + 1 + 2 after 中国: every score a x s / (6 + a), then mass / (6 + a).
  const double d = 6.0 + a;
  const Scores smoothed = {{kRen, a * ren / d + 3.0 / d}, {kCha, a * cha / d + 1.0 / d}, {kShu, 2.0 / d}};

  struct Case {
    double gamma;
    bool attach_empty_model;
    Scores expected;
    const char* what;
  };
  std::vector<Case> cases = {
      {0.0, false, smoothed, "learned pairs only"},
      // An attached model that committed nothing keeps its own and the layer's pairs out.
      {0.0, true, {{kRen, ren}, {kCha, cha}}, "attached model without commits"},
  };
  // The cache adds 饭 at 0; q is 0.2 for 人 (its pair), 茶 (its word) and 饭 (its pair), 0 for 书.
  {
    const double total = smoothed.at(kRen) + smoothed.at(kCha) + smoothed.at(kShu);
    Scores blended;
    for (const auto& [text, s] : smoothed) blended[text] = (1.0 - 0.15) * (s / total);
    blended[kRen] += 0.15 * 0.2 / 0.6;
    blended[kCha] += 0.15 * 0.2 / 0.6;
    blended[kFan] = 0.15 * 0.2 / 0.6;
    cases.push_back({0.15, false, blended, "learned pairs and the cache"});
  }
  for (const Case& c : cases) {
    EngineHandle view = view_;
    view.layer = layer;
    view.cache_weight = c.gamma;
    if (c.attach_empty_model) view.user_model = uncommitted_model;
    expect_scores(predict_from_maps(view, Segments{kZhongguo}), c.expected, c.what);
  }
}

TEST(ChineseMapPrediction, CountRowsOfAProbabilityLexiconAreRefused) {
  EngineTables t = chinese_tables();
  t.version = 5;
  t.rows = {{{kStart}, {{kZhongguo, 500000000}}}};
  t.assets["_segmentation.tsv"] = kZhongguo + "\t40\n" + kRen + "\t30\n";
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, t);
  ASSERT_TRUE(view.engine);
  for (const Segments& segments : {Segments{}, Segments{kZhongguo}}) {
    const auto got = predict_from_maps(view, segments);
    ASSERT_FALSE(got) << segments.size();
    EXPECT_EQ(got.error(), kProbabilityRowsAreNotCounts);
  }
}

// ---------------------------------------------------------------------------------------------
// Other engines.

const std::string kNom = "\xD0\xBD\xD0\xBE\xD0\xBC";      // ном 30
const std::string kKhel = "\xD1\x85\xD1\x8D\xD0\xBB";     // хэл 10
const std::string kOn = "\xD0\xBE\xD0\xBD";               // он 50
const std::string kSar = "\xD1\x81\xD0\xB0\xD1\x80";      // сар 20, never after ном
const std::string kMuu = "\xD0\xBC\xD1\x83\xD1\x83";      // муу 5, never associated
const std::string kZam = "\xD0\xB7\xD0\xB0\xD0\xBC";      // зам, no word
const std::string kGer = "\xD0\xB3\xD1\x8D\xD1\x80";      // гэр, no word

EngineTables cyrillic_tables() {
  EngineTables t;
  t.words = {{kNom, 30}, {kKhel, 10}, {kOn, 50}, {kSar, 20}, {kMuu, 5}};
  t.rows = {
      {{kStart}, {{kOn, 6}, {kNom, 2}}},
      {{kNom}, {{kKhel, 2}, {kOn, 1}}},
  };
  t.assets["_block.tsv"] = kMuu + "\tblock_assoc\n" + kNom + " " + kSar + "\tblock_assoc\n" + kKhel + " " + kOn +
                           "\tblock_assoc\n";
  t.assets["_suffix_raw.tsv"] = kOn + "\t7\n" + kSar + "\t3\n";
  return t;
}

class CyrillicMapPredictionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = loaded_engine::load_engine(dir_, cyrillic_tables());
    // A cache weight alone, without cache content or commits, changes no score.
    view_.cache_weight = 0.15;
    total_ = static_cast<double>(view_.engine->lexicon.total_count);
  }
  testdata::TempDir dir_;
  EngineHandle view_;
  double total_ = 1.0;
};

TEST_F(CyrillicMapPredictionTest, NumbersAndLatinWordsOfferTheNumericWords) {
  const Scores after_nom = {{kKhel, 0.4 * 2 / 3}, {kOn, 0.4 * 1 / 3}};
  const Scores numeric = {{kOn, 7 / total_}, {kSar, 3 / total_}};
  struct Case {
    Segments segments;
    Scores expected;
  };
  const Case cases[] = {
      {{"2024"}, numeric},
      {{kNom, "12:30"}, numeric},
      {{"abc"}, numeric},
      {{kNom}, after_nom},  // a Cyrillic word without digits: its row only
  };
  for (const Case& c : cases) expect_scores(predict_from_maps(view_, c.segments), c.expected, c.segments.back());
}

TEST_F(CyrillicMapPredictionTest, TheFallbackFillsOnlyAnEmptyMapAndBlockedSuccessorsStayOut) {
  const auto fallback = [&](std::initializer_list<std::pair<const std::string, double>> counts) {
    Scores scores;
    for (const auto& [text, count] : counts) scores[text] = count * 1e-9 / total_;
    return scores;
  };
  struct Case {
    Segments segments;
    Scores expected;
    const char* what;
  };
  const Case cases[] = {
      // хэл has no row: every fallback word but хэл itself, the never-associated муу and он, which
      // is blocked after хэл.
      {{kKhel}, fallback({{kNom, 30}, {kSar, 20}}), "no row"},
      {{kZam}, fallback({{kNom, 30}, {kKhel, 10}, {kOn, 50}, {kSar, 20}}), "no word"},
      {{kNom}, {{kKhel, 0.4 * 2 / 3}, {kOn, 0.4 * 1 / 3}}, "a row leaves no room for the fallback"},
  };
  for (const Case& c : cases) expect_scores(predict_from_maps(view_, c.segments), c.expected, c.what);
}

// Non-Chinese finishing blends each score with the user and cache probabilities; the words that
// followed the last word in the cache or in learning join the map at 0 first.
TEST_F(CyrillicMapPredictionTest, LearnedAndCachedNextWordsJoinAtZeroBeforeTheBlend) {
  const Scores base = {{kKhel, 0.4 * 2 / 3}, {kOn, 0.4 * 1 / 3}};
  auto layer = std::make_shared<UserLayer>();
  layer->cache_total = 4.0;
  layer->cache_words = {{kKhel, 1.0}};
  layer->cache_pairs = {{kNom + kSep + kZam, 2.0}, {kNom + kSep + kMuu, 1.0}, {kNom + kSep + kSar, 1.0},
                        {kKhel + kSep + kGer, 1.0}, {kNom + kSep, 1.0}};
  layer->volatile_count = 2.0;
  layer->volatile_total = 3.0;
  layer->volatile_words = {{kOn, 1.0}};
  add_word_count(layer->volatile_pairs, kNom + kSep + kGer, 2.0);
  add_word_count(layer->volatile_pairs, kNom + kSep + kMuu, 1.0);

  auto model = std::make_shared<UserModel>();
  model->case_fold = true;
  model->total = 2.0;
  model->unigram_total = 2.0;
  model->unigrams = {{kZam, 1.0}};
  model->blocked_associations = {kGer};
  add_word_count(model->bigrams, kNom + kSep + kZam, 1.0);
  add_word_count(model->bigrams, kNom + kSep + kGer, 1.0);

  const std::string capital_nom = "\xD0\x9D\xD0\xBE\xD0\xBC";  // Ном
  struct Case {
    bool attach_model;
    std::string last;
    std::vector<std::string> joined;  // at 0: never blocked, never the blocked successor сар, never empty
    const char* what;
  };
  const Case cases[] = {
      {false, kNom, {kZam, kGer}, "cache pairs and the layer's pairs"},
      {true, capital_nom, {kZam}, "the attached model's pairs, looked up in lower case"},
  };
  for (const Case& c : cases) {
    EngineHandle view = view_;
    view.layer = layer;
    if (c.attach_model) view.user_model = model;
    const Segments segments{c.last};
    Scores expected;
    // Ном is no word: its map is empty but for the joined words, so no fallback either.
    if (c.last == kNom) expected = base;
    for (const std::string& word : c.joined) expected[word] = 0.0;
    for (auto& [text, score] : expected) score = mix_user_and_cache(view, text, score, segments, nullptr);
    expect_scores(predict_from_maps(view, segments), expected, c.what);
    for (const auto& [text, score] : expected) EXPECT_GT(score, 0.0) << c.what << ": " << text;
  }
}

// ---------------------------------------------------------------------------------------------
// Phrase rests.

EngineTables phrase_tables() {
  EngineTables t = cyrillic_tables();
  // A blocked pair, walked first so that it would be offered before the improvements run out.
  t.extras.push_back({kNom + " " + kSar + " x", 30});
  for (int i = 1; i <= 8; ++i) {
    t.extras.push_back({kNom + " p" + std::to_string(i) + " x", static_cast<std::uint32_t>(i)});
  }
  t.extras.push_back({kNom + " " + kKhel, 12});            // one word after ном: whitelisted only
  t.extras.push_back({kKhel + " " + kNom + " y z", 5});    // two words of context
  return t;
}

std::size_t phrase_rest_count(const Scores& scores) {
  return std::ranges::count_if(scores, [](const auto& entry) { return entry.first.find(' ') != std::string::npos; });
}

TEST(MapPhraseRests, AtMostSixRestsImproveTheMapAndOnlyWithPhraseAssociation) {
  const auto rest_value = [](double count, double first_word_count) { return 0.4 * count / first_word_count; };
  struct Case {
    bool whitelist;
    bool phrase_assoc;
    Segments segments;
    std::size_t rests;
    const char* what;
  };
  const Case cases[] = {
      {false, true, {kNom}, 6, "eight rests, six improve"},
      {true, true, {kNom}, 7, "a whitelisted rest leaves six improvements to the others"},
      {false, false, {kNom}, 0, "phrase association off"},
      {false, true, {kKhel, kNom}, 6, "one rest after two words, five after one"},
  };
  for (const Case& c : cases) {
    EngineTables t = phrase_tables();
    // The blocked phrase whitelisted too: a blocked pair keeps it out of both walks.
    if (c.whitelist) {
      t.assets["_phrase_wl.tsv"] = kNom + " p1 x\n" + kNom + " " + kKhel + "\n" + kNom + " " + kSar + " x\n";
    }
    testdata::TempDir dir;
    EngineHandle view = loaded_engine::load_engine(dir, t);
    view.options[kOptionPhraseAssociation] = c.phrase_assoc;
    const auto got = predict_from_maps(view, c.segments);
    ASSERT_TRUE(got) << c.what << ": " << got.error();
    const Scores scores = sorted(*got);
    EXPECT_EQ(phrase_rest_count(scores), c.rests) << c.what;
    for (int i = 1; i <= 8; ++i) {
      const std::string rest = "p" + std::to_string(i) + " x";
      if (!scores.contains(rest)) continue;
      const bool bonus = c.whitelist && i == 1;
      EXPECT_DOUBLE_EQ(scores.at(rest), bonus ? 0.4 * (0.4 + i / 30.0) : rest_value(i, 30)) << c.what << ": " << rest;
    }
    EXPECT_FALSE(scores.contains(kSar + " x")) << c.what;
    // хэл follows ном in its row (0.4 x 2 / 3); the whitelisted phrase offers it more.
    EXPECT_DOUBLE_EQ(scores.at(kKhel), c.whitelist ? 0.4 * (0.4 + 12 / 30.0) : 0.4 * 2 / 3) << c.what;
    if (c.segments.size() == 2) {
      EXPECT_DOUBLE_EQ(scores.at("y z"), rest_value(5, 10)) << c.what;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Mongolian suffixes.

std::string mongolian(std::initializer_list<char32_t> letters) {
  std::string text;
  for (char32_t c : letters) append_utf8(text, c);
  return text;
}

const std::string kMark = "\xE2\x80\xAF";
const std::string kAqa = mongolian({0x1820, 0x182C, 0x1820});  // masculine, ends in a vowel
const std::string kEme = mongolian({0x1821, 0x182E, 0x1821});  // feminine, ends in a vowel
const std::string kAl = mongolian({0x1820, 0x182F});           // masculine, ends in a consonant
const std::string kOli = mongolian({0x1824, 0x182F, 0x1822});  // the final i is no harmony vowel
const std::string kQl = mongolian({0x182C, 0x182F});           // no vowel
const std::string kAra = mongolian({0x1820, 0x1837, 0x1820});  // its row holds a suffix
// Suffixes: the first letter decides after which stems they go, the first vowel the class.
const std::string kYa = kMark + mongolian({0x1836, 0x1820});  // 6, masculine, after a vowel only
const std::string kEr = kMark + mongolian({0x1821, 0x1837});  // 4, feminine, after a consonant only
const std::string kDo = kMark + mongolian({0x1833, 0x1824});  // 3, masculine
const std::string kDe = kMark + mongolian({0x1833, 0x1825});  // 2, feminine
const std::string kDi = kMark + mongolian({0x1833, 0x1822});  // 1, either class

EngineTables mongolian_tables() {
  EngineTables t;
  t.language = "mvf";
  t.words = {{kAqa, 10}, {kEme, 10}, {kAl, 10}, {kOli, 10}, {kQl, 10}, {kAra, 10},
             {kYa, 6},   {kEr, 4},   {kDo, 3},  {kDe, 2},   {kDi, 1}};
  t.rows = {{{kAra}, {{kEr, 1}}}};
  t.assets["_translit.tsv"] = kAqa + "\taqa\n" + kEme + "\teme\n" + kAl + "\tal\n" + kOli + "\toli\n" + kQl + "\tql\n" +
                              kAra + "\tara\n";
  return t;
}

bool holds_suffix(const Scores& scores) {
  return std::ranges::any_of(scores, [](const auto& entry) { return entry.first.starts_with(kMark); });
}

TEST(MapSuffixOffers, TheListFollowsTheStemsHarmonyAndEnding) {
  testdata::TempDir dir;
  const EngineHandle view = loaded_engine::load_engine(dir, mongolian_tables());
  ASSERT_FALSE(view.engine->core.mvf_suffix.lists.empty());
  struct Case {
    Segments segments;
    Scores expected;
    const char* what;
  };
  // Lists: "mv" ya, do, di over 10; "mc" do, di over 4; "fv" de, di over 3; "nc" er, do, de, di
  // over 10. After a word 0.1 x each share, after a suffix 0.05 x.
  const Case cases[] = {
      {{kAqa}, {{kYa, 0.1 * 0.6}, {kDo, 0.1 * 0.3}, {kDi, 0.1 * 0.1}}, "masculine, vowel"},
      {{kEme}, {{kDe, 0.1 * (2.0 / 3)}, {kDi, 0.1 * (1.0 / 3)}}, "feminine, vowel"},
      {{kAl}, {{kDo, 0.1 * 0.75}, {kDi, 0.1 * 0.25}}, "masculine, consonant"},
      {{kOli}, {{kYa, 0.1 * 0.6}, {kDo, 0.1 * 0.3}, {kDi, 0.1 * 0.1}}, "harmony passes over i"},
      {{kQl}, {{kEr, 0.1 * 0.4}, {kDo, 0.1 * 0.3}, {kDe, 0.1 * 0.2}, {kDi, 0.1 * 0.1}}, "no vowel"},
      {{kAra}, {{kEr, 0.4}}, "the map holds a suffix already"},
      // After do (ends in a vowel) on a masculine stem: "mv", without do itself.
      {{kAqa, kDo}, {{kYa, 0.05 * 0.6}, {kDi, 0.05 * 0.1}}, "one suffix"},
      {{kAl, kDo, kEr}, {{kDo, 0.05 * 0.75}, {kDi, 0.05 * 0.25}}, "two suffixes, ending in a consonant"},
      {{kAqa, kStart, kDo}, {{kYa, 0.05 * 0.6}, {kDi, 0.05 * 0.1}}, "the stem walk passes over <s>"},
  };
  for (const Case& c : cases) expect_scores(predict_from_maps(view, c.segments), c.expected, c.what);

  // Three stacked suffixes, or no stem before the suffixes: no suffix at all.
  for (const Segments& segments : {Segments{kAqa, kDo, kDi, kYa}, Segments{kStart, kDo}, Segments{kDo}}) {
    const auto got = predict_from_maps(view, segments);
    ASSERT_TRUE(got) << got.error();
    EXPECT_FALSE(holds_suffix(sorted(*got))) << segments.size();
  }
}

// ---------------------------------------------------------------------------------------------
// No context.

TEST(MapPredictionWithoutContext, CountLexiconsReadTheSentenceStartRow) {
  EngineTables t = cyrillic_tables();
  t.kneser_ney = true;
  t.continuation = {{kOn, 3}, {kNom, 1}};
  t.continuation_total = 4;
  t.bigram_discount = 0.5;
  struct Case {
    std::pair<std::uint32_t, std::uint32_t> start_stats;
    Scores expected;
    const char* what;
  };
  const Case cases[] = {
      // (6 - 0.5) / 8 + (2 x 0.5 / 8) x 3 / 4 and (2 - 0.5) / 8 + (2 x 0.5 / 8) x 1 / 4.
      {{8, 2}, {{kOn, 5.5 / 8 + 0.125 * 0.75}, {kNom, 1.5 / 8 + 0.125 * 0.25}}, "discounted"},
      {{0, 0}, {{kOn, 6.0 / 8}, {kNom, 2.0 / 8}}, "no estimate for a row that counts nothing"},
  };
  for (const Case& c : cases) {
    t.bigram_stats = {c.start_stats, {3, 2}};
    testdata::TempDir dir;
    const EngineHandle view = loaded_engine::load_engine(dir, t);
    expect_scores(predict_from_maps(view, {}), c.expected, c.what);
  }

  // Plain counts: the row's shares, unlike the next-word map's 0.4 of them.
  testdata::TempDir dir;
  EngineTables plain = cyrillic_tables();
  expect_scores(predict_from_maps(loaded_engine::load_engine(dir, plain), {}), {{kOn, 6.0 / 8}, {kNom, 2.0 / 8}},
                "shares");
  plain.rows.erase(plain.rows.begin());
  testdata::TempDir other_dir;
  expect_scores(predict_from_maps(loaded_engine::load_engine(other_dir, plain), {}), {}, "no sentence-start row");
}

// Only zh lexicons come as version 5, so the engine without the Chinese data is made by hand.
TEST(MapPredictionWithoutContext, AProbabilityLexiconGivesTheEmptyContextsMap) {
  EngineTables t = chinese_tables();
  t.version = 5;
  t.rows = {{{kStart}, {{kZhongguo, 600000000}, {kRen, 200000000}}}};
  testdata::TempDir dir;
  const auto path = dir.file("zh.imlx");
  testdata::write_imlx(loaded_engine::imlx_tables(t), path);
  auto lexicon = open_imlx(path, false);
  ASSERT_TRUE(lexicon);
  std::shared_ptr<Engine> engine = make_engine(std::move(*lexicon));
  engine->chinese.reset();
  auto sums = build_ngram_sums(engine->lexicon);
  ASSERT_TRUE(sums) << sums.error();
  engine->core.ngram_sums = std::move(*sums);
  const EngineHandle view = make_engine_handle(engine);

  const auto expected = base_next_word_map(view, {});
  ASSERT_TRUE(expected) << expected.error();
  ASSERT_FALSE(expected->empty());
  expect_scores(predict_from_maps(view, {}), sorted(*expected), "empty context");
}

}  // namespace
}  // namespace tavn
