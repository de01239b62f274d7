// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_scores.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/zh_prediction/static_index.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Checks the exact gain, utility and probability scores of a candidate text, first against a
// hand-filled memo of prefix probabilities and then through a small engine. The first test feeds
// fixed fractions straight to the computation, so each expected value can be worked out by hand.
// The second lets the caching entry point fill the memo from a prediction source, then repeats the
// call with the same list and with a longer one. Memo, budget and candidate list are shared across
// its three calls, so their order matters.
ExactFraction fraction(unsigned long n, unsigned long d) {
  mpq_class q(n, d);
  q.canonicalize();
  return {q.get_num(), q.get_den()};
}

TEST(ComputeExactCandidateScores, MarginalMassAndTheCharactersNotYetCovered) {
  ExactPrefixMemo memo;
  memo.prefixes = {{"a", fraction(1, 2)}, {"ab", fraction(1, 5)}, {"abc", fraction(1, 10)},
                   {"中国人", fraction(1, 7)}};
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> candidates;
    // Utility is the text's probability times its characters; gain is the probability left after
    // the children, times the characters that no shorter candidate covers.
    ExactFraction gain, utility;
  };
  // For "a" with "ab" and "abc", "abc" lies under "ab", so the gain is 1/2 - 1/5 = 3/10. For "abc"
  // after "a" and "ab", one character is uncovered: gain 1 x 1/10, utility 3 x 1/10.
  const std::vector<Case> cases = {
      {"no candidates: M = P", "a", {}, fraction(1, 2), fraction(1, 2)},
      {"an equal candidate is the only child", "a", {"a"}, fraction(0, 1), fraction(1, 2)},
      {"only the shortest extension is a child", "a", {"ab", "abc"}, fraction(3, 10), fraction(1, 2)},
      {"candidates before the text shorten the gain", "abc", {"a", "ab"}, fraction(1, 10), fraction(3, 10)},
      {"three Han characters count three", "中国人", {}, fraction(3, 7), fraction(3, 7)},
  };
  for (const Case& c : cases) {
    ExactBitBudget budget;
    const auto scores = compute_exact_candidate_scores(c.text, memo, c.candidates, budget, nullptr);
    ASSERT_TRUE(scores.has_value()) << c.name << ": " << scores.error().text;
    EXPECT_EQ(scores->gain, c.gain) << c.name;
    EXPECT_EQ(scores->utility, c.utility) << c.name;
    EXPECT_EQ(scores->probability, memo.prefixes.at(c.text)) << c.name;
  }

  ExactBitBudget budget;
  // Duplicates are each subtracted: 1/2 - 1/2 - 1/2 is below zero, which is reported as an error.
  const std::vector<std::string> twice = {"a", "a"};
  EXPECT_EQ(compute_exact_candidate_scores("a", memo, twice, budget, nullptr).error().text,
            "negative_exact_marginal_mass");
  EXPECT_EQ(compute_exact_candidate_scores("b", memo, {}, budget, nullptr).error().text,
            "missing_exact_candidate_probability");
  const std::vector<std::string> unknown_child = {"ax"};
  EXPECT_EQ(compute_exact_candidate_scores("a", memo, unknown_child, budget, nullptr).error().text,
            "missing_exact_descendant_probability");
  // The same arguments succeed in the first table case, so only the flag can cause this failure.
  CancelFlag cancel{1};
  EXPECT_TRUE(compute_exact_candidate_scores("a", memo, {}, budget, &cancel).error().is_cancelled());
}

// 中 中国 人 with a row after 中.
std::shared_ptr<Engine> small_engine() {
  testdata::ImlxTables tables = testdata::minimal_v5_tables({"中", "中国", "人"});
  tables.counts = {5, 2, 6};
  // Row 0 belongs to 中 and gives entry 2, 人, a quarter of the probability scale.
  tables.bigrams = {{0, {{2, kImlxProbabilityScale / 4}}}};
  tables.evidence = {{1.0, 1.0}};
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

TEST(ExactCandidateScores, CachedWhileTheCandidateListKeepsItsLength) {
  const auto engine = small_engine();
  PredictionSource source(engine_view(engine), *build_static_index(*engine, nullptr));
  const PredictionContext host{"人", false};
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  std::vector<std::string> candidates = {"中国"};
  const auto first = exact_candidate_scores(memo, source, host, "中", candidates, budget, nullptr);
  ASSERT_TRUE(first.has_value()) << first.error().text;
  // The pre-pass put the extending candidate in the memo; its mass is taken off the text's.
  ASSERT_TRUE(memo.prefixes.contains("中国"));
  const ExactFraction p = memo.prefixes.at("中");
  EXPECT_EQ(first->probability, p);
  // Subtraction is written as adding the negated numerator.
  EXPECT_EQ(first->gain, *exact_fraction_add(p, ExactFraction{-memo.prefixes.at("中国").numerator,
                                                              memo.prefixes.at("中国").denominator},
                                             budget, nullptr));

  // Copied after the addition above, which is handed the same budget, so the comparison covers the
  // repeated call alone.
  const ExactBitBudget before = budget;
  const auto again = exact_candidate_scores(memo, source, host, "中", candidates, budget, nullptr);
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(budget.fraction_operations, before.fraction_operations);  // no exact arithmetic
  EXPECT_EQ(budget.memo_hits, before.memo_hits);

  candidates.push_back("中");  // a new length: recomputed, now with the equal candidate as child
  const auto changed = exact_candidate_scores(memo, source, host, "中", candidates, budget, nullptr);
  ASSERT_TRUE(changed.has_value()) << changed.error().text;
  // Two computations for three calls: the repeated one left the stamp alone.
  EXPECT_EQ(memo.scores_stamp, 2u);
  // 中 is now its own child and 中国 falls under it, so P - P leaves zero.
  EXPECT_EQ(changed->gain, ExactFraction{});
}

}  // namespace
}  // namespace tavn
