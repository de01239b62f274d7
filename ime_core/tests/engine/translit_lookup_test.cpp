// SPDX-License-Identifier: Apache-2.0
// Inflected words from Latin keys: a known stem key, then the code of a suffix or of two chained
// suffixes.
#include "ime_core/engine/translit_lookup.h"

#include <gtest/gtest.h>

#include "query_test_support.h"

namespace tavn {
namespace {

using index_test::cps;

const std::string A = cps({0x182A, 0x1820, 0x1828});           // back, key "ban"
const std::string A2 = A + cps({0x1820});                       // back, key "bana"
const std::string B = cps({0x182A, 0x1821, 0x1828});           // front, key "ben"
const std::string C = cps({0x182A, 0x1822, 0x1828});           // count 19, key "bin"
const std::string D = cps({0x182A, 0x1820, 0x1828, 0x1824});   // back, key "banu"
const std::string F_a = cps({0x1824, 0x1828});  // back, code "un"
const std::string F_b = cps({0x1826, 0x1828});  // front, code "un"
const std::string F_n = cps({0x1822, 0x1828});  // neutral, code "in"
const std::string F_x = cps({0x1822});          // code "n"
const std::string F1 = cps({0x1820, 0x1837});   // code "ar"
const std::string F2 = cps({0x1837});           // code "r"
const std::string F_d = cps({0x1833});          // code "d", followed by F_a

std::string x_form(int i) { return cps({0x1828, static_cast<char32_t>(0x1840 + i)}); }

void set_suffix_codes(Engine& engine, std::vector<std::pair<std::string, std::string>> codes) {
  std::sort(codes.begin(), codes.end());
  engine.assets.suffix_codes = std::move(codes);
}

class TranslitLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Corpus total 190.
    engine_ = query_test::engine_with_words("mvf", {{A, 40}, {A2, 80}, {B, 20}, {C, 19}, {D, 30}, {A + F_n, 1}});
    query_test::set_translit_keys(*engine_, {{"ban", A}, {"bana", A2}, {"ben", B}, {"bin", C}, {"banu", D}});
    // Suffix total 220.
    std::vector<query_test::SuffixRow> suffixes = {{F_a, 'a', 50}, {F_b, 'b', 30}, {F_n, 'n', 20}, {F_x, 'n', 10},
                                                   {F1, 'a', 10},  {F2, 'n', 10},  {F_d, 'n', 40}};
    std::vector<std::pair<std::string, std::string>> codes = {{"un", F_a}, {"un", F_b}, {"in", F_n}, {"n", F_x},
                                                              {"ar", F1},  {"r", F2},   {"d", F_d}};
    for (int i = 0; i < 10; ++i) {
      suffixes.push_back({x_form(i), 'n', 5});
      codes.emplace_back("x" + std::to_string(i), x_form(i));
    }
    engine_->assets.suffix = query_test::suffix_tables(suffixes);
    set_suffix_codes(*engine_, codes);
    engine_->assets.suffix_chains[F_d] = {{F_a, 'a', 50}};
    engine_->assets.block.blocked_words.insert(B + F_n);
  }

  std::vector<ScoredText> lookup(std::string_view typed, bool numeric = false) {
    auto result = transliteration_lookup(make_engine_handle(engine_), typed, numeric);
    EXPECT_TRUE(result.has_value()) << result.error();
    return result.value_or(std::vector<ScoredText>{});
  }

  // A stem of `count` joined with a suffix of `suffix_count`.
  static double one_suffix(double suffix_count, double count) {
    return (suffix_count / 220.0) * (0.16 * (count / 190.0)) * 0.3;
  }

  std::shared_ptr<Engine> engine_;
};

using List = std::vector<ScoredText>;

TEST_F(TranslitLookup, OneSuffixAfterEachStemSplitWithAgreeingHarmony) {
  // banu + n and ban + un; the front F_b does not follow the back stem.
  EXPECT_EQ(lookup("banun"), (List{{A + F_a, one_suffix(50, 40)}, {D + F_x, one_suffix(10, 30)}}));
  EXPECT_EQ(lookup("benun"), (List{{B + F_b, one_suffix(30, 20)}}));
  // The remainder may be the start of a code.
  EXPECT_EQ(lookup("banu"), (List{{A + F_a, one_suffix(50, 40)}}));
}

TEST_F(TranslitLookup, ShortTextsRareStemsWordsAndBlockedJoinsGiveNothing) {
  EXPECT_EQ(lookup("ban"), List());
  EXPECT_EQ(lookup("binun"), List());  // the stem counts 19
  EXPECT_EQ(lookup("banin"), List());  // A + F_n is a vocabulary word
  EXPECT_EQ(lookup("benin"), List());  // blocked
  engine_->assets.block.blocked_associations.insert(A + F_a);
  EXPECT_EQ(lookup("banu"), List());
}

TEST_F(TranslitLookup, AJoinReachedThroughTwoSplitsKeepsItsBestScore) {
  // bana + r and ban + ar both make A + F1.
  ASSERT_EQ(A2 + F2, A + F1);
  EXPECT_EQ(lookup("banar"), (List{{A + F1, one_suffix(10, 80)}}));
}

TEST_F(TranslitLookup, EightBestWithEqualScoresInTextOrder) {
  const List found = lookup("banx");
  ASSERT_EQ(found.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(found[i], (ScoredText{A + x_form(i), one_suffix(5, 40)}));
}

TEST_F(TranslitLookup, ChainedSuffixesFromSevenCharacters) {
  // banu + d + un: F_d followed by F_a; six characters (ban + d + un) are too few.
  const double chained = (50.0 / 220.0) * ((40.0 / 220.0) * (0.16 * (30.0 / 190.0)) * 0.3) * 0.3;
  EXPECT_EQ(lookup("banudun"), (List{{D + F_d + F_a, chained}}));
  EXPECT_EQ(lookup("bandun"), List());
  engine_->assets.suffix_chains.clear();
  EXPECT_EQ(lookup("banudun"), List());
}

TEST_F(TranslitLookup, NumericContextTakesTheStemsNumericCount) {
  engine_->assets.suffix_raw_values[query_test::word_id(*engine_, A)] = 120;
  EXPECT_EQ(lookup("banu", true), (List{{A + F_a, one_suffix(50, 120)}}));
}

TEST(TranslitLookupZh, ChineseWordWithASuffixCharacter) {
  auto engine = query_test::engine_with_words("zh", {{"中国", 50}, {"人", 50}});
  query_test::set_translit_keys(*engine, {{"zhongguo", "中国"}, {"ren", "人"}});
  engine->assets.suffix = query_test::suffix_tables({{"人", 'n', 10}});
  engine->assets.suffix_codes = {{"ren", "人"}};
  const auto found = transliteration_lookup(make_engine_handle(engine), "zhongguoren", false);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (List{{"中国人", 1.0 * (0.16 * 0.5) * 0.3}}));
}

TEST(SuffixFormsForCode, CodesStartingWithTheTextFirstSixtyFourSortedOnce) {
  auto engine = query_test::engine_with_words("mvf", {{"a", 1}});
  std::vector<std::pair<std::string, std::string>> codes = {{"ab", "z"}, {"ab", "y"}, {"abc", "y"}, {"b", "w"}};
  for (int i = 0; i < 70; ++i) codes.emplace_back("c" + std::to_string(100 + i), "f" + std::to_string(100 + i));
  set_suffix_codes(*engine, codes);
  using Forms = std::vector<std::string_view>;
  EXPECT_EQ(suffix_forms_for_code(*engine, "ab"), Forms({"y", "z"}));
  EXPECT_EQ(suffix_forms_for_code(*engine, "a"), Forms({"y", "z"}));
  EXPECT_EQ(suffix_forms_for_code(*engine, "abcd"), Forms());
  const Forms many = suffix_forms_for_code(*engine, "c");
  ASSERT_EQ(many.size(), 64u);
  EXPECT_EQ(many.front(), "f100");
  EXPECT_EQ(many.back(), "f163");
}

TEST(StemWordsFromIds, KeepsWordsCountingTwentyInIdOrder) {
  auto engine = query_test::engine_with_words("mvf", {{"a", 19}, {"b", 20}, {"c", 500}});
  const std::vector<std::uint32_t> ids = {2, 0, 1};
  EXPECT_EQ(stem_words_from_ids(*engine, ids), (std::vector<StemWord>{{2, "c"}, {1, "b"}}));
  const std::vector<std::uint32_t> beyond = {7};
  EXPECT_FALSE(stem_words_from_ids(*engine, beyond).has_value());
}

}  // namespace
}  // namespace tavn
