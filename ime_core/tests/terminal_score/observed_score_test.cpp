// SPDX-License-Identifier: Apache-2.0
#include "ime_core/terminal_score/observed_score.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavn {
namespace {

// Checks that the observed binary64 score of a path is rebuilt to the last bit. Each expected
// value is written with the brackets of the required addition order, since binary64 addition is
// not associative and another grouping may round differently. The model from weights supplies word
// and pair weights, the paths supply the parts and terms, and each non-finite input or sum must
// end in the one error text held here.
constexpr char kNonfinite[] = "domain_error: nonfinite operation/certificate";

// Comparing bits separates -0.0 from +0.0, which == treats as equal.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The word b after a weighs 0.2 + 0.7; words and pairs not listed count as 0.
ChoiceModel weights() {
  ChoiceModel choices;
  choices.combined_words = {{"a", 0.1}, {"b", 0.2}};
  choices.combined_pairs = {{"a", {{"b", 0.7}}}};
  return choices;
}

// The whole flag changes the path score: with it set, only the last word's sum counts.
RetainedPath decomposed(std::vector<RetainedSegmentScore> tokens, bool whole, std::vector<TerminalTerm> terms = {}) {
  RetainedPath path;
  path.scores.segments = std::move(tokens);
  path.scores.whole = whole;
  for (const TerminalTerm& term : terms) path.scores.terms.slots[path.scores.terms.count++] = term;
  return path;
}

TEST(ObservedScore, AddsInTheDecodersOrder) {
  const ChoiceModel choices = weights();
  struct Case {
    const char* name;
    RetainedPath path;
    double path_score;
    double ordering_score;
  };
  // For each word the weights are added first, then the first part; that sum joins the running
  // total and the second part is added on its own. Folding both parts together first could change
  // the last bit.
  const double first = (0.0 + ((0.1 + 0.0) + -1.3)) + 0.4;
  const double sentence = (first + ((0.2 + 0.7) + -2.1)) + 0.05;
  const Case cases[] = {
      {"sentence of two words", decomposed({{"a", std::nullopt, -1.3, 0.4}, {"b", "a", -2.1, 0.05}}, false),
       sentence, 0.0},
      // A whole word's path score is its last word's sum alone: (a + q) + p0 + p1.
      {"whole origin with two words", decomposed({{"a", std::nullopt, -1.3, 0.4}, {"b", "a", -2.1, 0.05}}, true),
       ((0.2 + 0.7) + -2.1) + 0.05, 0.0},
      {"no words", decomposed({}, false, {{true, 1.5}, {false, 0.25}}), 0.0, (0.0 - 1.5) + 0.25},
      {"no words of whole origin", decomposed({}, true), 0.0, 0.0},
  };
  for (const Case& c : cases) {
    auto observed = recompute_observed_score(c.path, choices);
    ASSERT_TRUE(observed) << c.name << ": " << observed.error();
    // Without terms the ordering score must equal the path score, so the ordering column is read
    // only for paths with terms. With no words and terms -1.5 and +0.25, the path stays 0.0 and
    // the ordering is -1.25.
    const double ordering = c.path.scores.terms.count == 0 ? c.path_score : c.ordering_score;
    EXPECT_TRUE(same_bits(observed->path, c.path_score)) << c.name << " " << observed->path;
    EXPECT_TRUE(same_bits(observed->ordering, ordering)) << c.name << " " << observed->ordering;
  }
  // An empty path is +0.0, never -0.0, and its terms apply to +0.0.
  auto empty = recompute_observed_score(decomposed({}, false), choices);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(std::signbit(empty->path));
}

TEST(ObservedScore, FixedFormsAddTheWeightsThenTheParts) {
  const ChoiceModel choices = weights();
  RetainedPath path;
  path.fixed = FixedTerminalScore{2, {{"a", std::nullopt}, {"b", "a"}}, {-3.25, 0.125}};
  auto observed = recompute_observed_score(path, choices);
  ASSERT_TRUE(observed) << observed.error();
  // A fixed path sums the weights of all words, then adds its two parts as one rounded sum, not
  // one after the other.
  const double total = (0.0 + (0.1 + 0.0)) + (0.2 + 0.7);
  EXPECT_TRUE(same_bits(observed->path, total + (-3.25 + 0.125)));
  EXPECT_TRUE(same_bits(observed->ordering, observed->path));
}

TEST(ObservedScore, EveryValueAndSumMustBeFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  // Both values are finite alone, but the word a after b needs their sum, which overflows.
  ChoiceModel huge = weights();
  huge.combined_words["a"] = big;
  huge.combined_pairs["b"]["a"] = big;
  struct Case {
    const char* name;
    RetainedPath path;
    // A pointer lets cases share a model; both models live until the loop below ends.
    const ChoiceModel* choices;
  };
  const ChoiceModel plain = weights();
  RetainedPath fixed_overflow;
  fixed_overflow.fixed = FixedTerminalScore{1, {}, {big, big}};
  RetainedPath fixed_nan;
  fixed_nan.fixed = FixedTerminalScore{1, {{"a", std::nullopt}}, {std::nan(""), 0.0}};
  // Words x and y have no weight, so in their cases the overflow comes from the parts or the term
  // alone. Each row fails at a different step, and all share one error text.
  const Case cases[] = {
      {"infinite part", decomposed({{"a", std::nullopt, -inf, 0.0}}, false), &plain},
      {"weights overflow", decomposed({{"a", "b", 0.0, 0.0}}, false), &huge},
      {"running sum overflows", decomposed({{"x", std::nullopt, big, 0.0}, {"y", std::nullopt, big, 0.0}}, false),
       &plain},
      {"second part overflows a whole word", decomposed({{"x", std::nullopt, big, big}}, true), &plain},
      {"a term overflows", decomposed({{"x", std::nullopt, big, 0.0}}, false, {{false, big}}), &plain},
      {"fixed parts overflow", fixed_overflow, &plain},
      {"fixed part not a number", fixed_nan, &plain},
  };
  for (const Case& c : cases) {
    auto observed = recompute_observed_score(c.path, *c.choices);
    ASSERT_FALSE(observed) << c.name;
    EXPECT_EQ(observed.error(), kNonfinite) << c.name;
  }
}

}  // namespace
}  // namespace tavn
