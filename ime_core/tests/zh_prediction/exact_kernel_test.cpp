// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_kernel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/zh_prediction/static_index.h"
#include "kernel_fixture.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// 中 中国 人 人民 国 民 in byte order, with rows after 中 and 人 and after the pair (人, 中).
const std::vector<std::string> kWords = {"中", "中国", "人", "人民", "国", "民"};
constexpr std::uint32_t kZhong = 0, kRen = 2, kGuo = 4, kMin = 5;
constexpr std::uint32_t kS = kImlxProbabilityScale;

std::shared_ptr<Engine> model_engine() {
  testdata::ImlxTables tables = testdata::minimal_v5_tables(kWords);
  tables.counts = {5, 2, 6, 3, 4, 1};
  tables.bigrams = {{kZhong, {{kRen, kS / 4}, {kGuo, kS / 4}}}, {kRen, {{kZhong, kS / 5}, {kMin, kS / 5}}}};
  tables.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  tables.trigrams = {{kRen, kZhong, {{kGuo, kS / 2}}}};
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

EngineHandle handle_with_history(std::shared_ptr<Engine> engine, bool with_history) {
  return with_history ? kernel_fixture::with_history(std::move(engine)) : make_engine_handle(std::move(engine));
}

PredictionContext context(std::string text, bool start = false) { return {std::move(text), start}; }

ExactFraction one() { return {mpz_class(1), mpz_class(1)}; }

TEST(ExactTextProbability, EveryNextCharacterTogetherHasProbabilityOne) {
  const std::vector<std::string> characters = {"人", "民", "国", "中"};
  const std::vector<PredictionContext> hosts = {context(""), context("", true), context("中"), context("人中"),
                                                context("ab人民"), context("3"), context("国民中", true),
                                                context("中国人")};
  for (const bool with_history : {false, true}) {
    const auto engine = model_engine();
    for (const PredictionContext& host : hosts) {
      SCOPED_TRACE(host.text + (with_history ? " with history" : ""));
      PredictionSource source(engine_view(handle_with_history(engine, with_history)),
                              *build_static_index(*engine, nullptr));
      ExactPrefixMemo memo;
      ExactBitBudget budget;
      ExactFraction total;
      for (const std::string& ch : characters) {
        const auto p = exact_text_probability(memo, source, host, ch, budget, nullptr);
        ASSERT_TRUE(p.has_value()) << ch << ": " << p.error().text;
        total = *exact_fraction_add(total, *p, budget, nullptr);
      }
      EXPECT_EQ(total, one());
    }
  }
}

TEST(ExactTextProbability, TheMemoAnswersRepeatsAndExtensionsPayOnlyForNewCharacters) {
  const auto engine = model_engine();
  PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  EXPECT_EQ(*exact_text_probability(memo, source, context("人"), "", budget, nullptr), one());
  EXPECT_EQ(budget.memo_hits + budget.exact_prefix_evaluations + budget.memo_entries, 0u);

  const auto first = exact_text_probability(memo, source, context("人"), "中国", budget, nullptr);
  ASSERT_TRUE(first.has_value()) << first.error().text;
  EXPECT_EQ(budget.exact_prefix_evaluations, 2u);
  EXPECT_EQ(budget.memo_entries, 2u);
  const auto again = exact_text_probability(memo, source, context("人"), "中国", budget, nullptr);
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(budget.memo_hits, 1u);
  EXPECT_EQ(budget.exact_prefix_evaluations, 2u);

  // The product of the steps: P(中国人) = P(中国) x P(人 | 人中国).
  const auto longer = exact_text_probability(memo, source, context("人"), "中国人", budget, nullptr);
  ASSERT_TRUE(longer.has_value()) << longer.error().text;
  EXPECT_EQ(budget.exact_prefix_evaluations, 3u);
  EXPECT_EQ(budget.memo_hits, 3u);  // the whole text once, then 中 and 中国 on the way
  ExactPrefixMemo fresh;
  const auto step = exact_text_probability(fresh, source, context("人中国"), "人", budget, nullptr);
  ASSERT_TRUE(step.has_value());
  EXPECT_EQ(*longer, *exact_fraction_mul(*first, *step, budget, nullptr));

  CancelFlag cancel{1};
  EXPECT_TRUE(exact_text_probability(memo, source, context("人"), "民", budget, &cancel).error().is_cancelled());
}

TEST(ExactTextProbability, ACharacterNoWordOffersHasNoRootMassToShare) {
  const auto engine = model_engine();
  PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  // 好 follows nothing: its probability is zero, not a failure.
  EXPECT_EQ(*exact_text_probability(memo, source, context("中"), "好", budget, nullptr), ExactFraction{});
  // After a run that no word can continue, the pass restarts and the step still decides.
  const auto restarted = exact_text_probability(memo, source, context("民民"), "人", budget, nullptr);
  ASSERT_TRUE(restarted.has_value()) << restarted.error().text;
  EXPECT_GT(sgn(restarted->numerator), 0);
}


// The six words with only the sentence start's row (中 takes half of its mass), so that a start
// of sentence and an open context give other probabilities.
std::shared_ptr<Engine> sentence_row_engine() {
  testdata::ImlxTables tables = testdata::minimal_v5_tables(kWords);
  tables.counts = {5, 2, 6, 3, 4, 1};
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

TEST(ExactTextProbability, APassRestartedWhereNoWordGoesOnStartsFromAnOpenContext) {
  const auto engine = sentence_row_engine();
  const auto probability = [&](const PredictionContext& host, const std::string& ch) {
    PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
    ExactPrefixMemo memo;
    ExactBitBudget budget;
    const auto p = exact_text_probability(memo, source, host, ch, budget, nullptr);
    EXPECT_TRUE(p.has_value()) << host.text << " " << ch << ": " << p.error().text;
    return p.value_or(ExactFraction{});
  };
  // 好 is no word and begins none: the pass restarts after it, at the sentence's start or not.
  for (const std::string ch : {"中", "人", "国", "民"}) {
    SCOPED_TRACE(ch);
    const ExactFraction open = probability(context("ab"), ch);
    EXPECT_EQ(probability(context("好", true), ch), open);
    EXPECT_EQ(probability(context("好"), ch), open);
  }
  EXPECT_NE(probability(context("", true), "中"), probability(context("ab"), "中"));
}

// 个 is a measure word: right after a digit it has the measure words' evidence.
TEST(ExactTextProbability, OnlyTheEmptyRunAfterADigitHasTheDigitsEvidence) {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"个", "中", "人", "国"});
  tables.counts = {1, 5, 6, 4};
  const auto engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
  PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
  ExactBitBudget budget;
  const auto probability = [&](const std::string& host, const std::string& ch) {
    ExactPrefixMemo memo;
    const auto p = exact_text_probability(memo, source, context(host), ch, budget, nullptr);
    EXPECT_TRUE(p.has_value()) << host << " " << ch << ": " << p.error().text;
    return p.value_or(ExactFraction{});
  };
  const ExactFraction after_digit_p = probability("3", "个");
  const ExactFraction after_letter_p = probability("a", "个");
  // Denominators are positive.
  EXPECT_GT(after_digit_p.numerator * after_letter_p.denominator, after_letter_p.numerator * after_digit_p.denominator);
  // After 3人 the empty prefix of the run follows the digit, the prefix 人 does not.
  (void)probability("3人", "个");
  std::vector<std::string> after_digit;
  for (const auto& [text, id] : source.evidence_memo[1]) after_digit.emplace_back(text);
  EXPECT_EQ(after_digit, std::vector<std::string>{""});
  EXPECT_TRUE(source.evidence_memo[0].contains(std::string_view("人")));
}

// 中 (count 3) and 国 (count 1), V = 4; after 中 the row gives 国 half the mass and backs off with
// the other half. After the host 中:
//   P(国) = (3/4 x 1/2 + 3/4 x 1/2 x 1/4) / (3/4 x 1/2 + 3/4 x 1/2) = 5/8, P(中) = 3/8;
//   after 中国 the history (中, 国) has no row, so P(中 | 中国) = 3/4, and P(国中) = 5/8 x 3/4.
TEST(ExactTextProbability, MatchesHandWorkedFractionsOnTwoWordsAndOneRow) {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"中", "国"});
  tables.counts = {3, 1};
  tables.bigrams = {{0, {{1, kS / 2}}}};
  tables.evidence = {{1.0, 1.0}};
  const auto engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
  PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  const auto frac = [](long n, long d) { return ExactFraction{mpz_class(n), mpz_class(d)}; };
  EXPECT_EQ(*exact_text_probability(memo, source, context("中"), "国", budget, nullptr), frac(5, 8));
  EXPECT_EQ(*exact_text_probability(memo, source, context("中"), "中", budget, nullptr), frac(3, 8));
  EXPECT_EQ(*exact_text_probability(memo, source, context("中"), "国中", budget, nullptr), frac(15, 32));
}

TEST(ExactTextProbability, NoMassLeftToShareIsAFailureNotADivisionByZero) {
  const auto engine = model_engine();
  for (const std::string& word : kWords) engine->assets.block.blocked_words.insert(word);
  PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
  for (std::uint32_t id = 0; id < kWords.size(); ++id) source.blocked_word_ids.insert(id);
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  EXPECT_EQ(exact_text_probability(memo, source, context("人"), "中", budget, nullptr).error().text,
            "exact_requested_character_has_zero_root_mass");
  EXPECT_TRUE(memo.prefixes.empty());
}

}  // namespace
}  // namespace tavn
