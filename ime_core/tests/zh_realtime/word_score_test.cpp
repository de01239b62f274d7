// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/word_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Row items as the lexicon stores them: little-endian (word id, value) pairs.
struct Items {
  std::vector<std::uint8_t> bytes;
  explicit Items(std::vector<std::pair<std::uint32_t, std::uint32_t>> entries) {
    for (auto [word, value] : entries) {
      for (std::uint32_t v : {word, value}) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
      }
    }
  }
  RowSlice slice() const { return {bytes.data(), bytes.size() / 8}; }
};

TransitionRow probability_row(const Items& items, double backoff, double weight) {
  TransitionRow row;
  row.interpolation = RowInterpolation::Interpolating;
  row.backoff_mass = backoff;
  row.kind = TransitionRowKind::Probabilities;
  row.items = items.slice();
  row.scale = 1000000000;
  row.weight = weight;
  row.probability_model = true;
  return row;
}

TransitionRow count_row(const Items& items, TransitionRowKind kind, RowInterpolation interpolation, double total,
                        double backoff = 0.0, double discount = 0.0) {
  TransitionRow row;
  row.interpolation = interpolation;
  row.backoff_mass = backoff;
  row.kind = kind;
  row.items = items.slice();
  row.total = total;
  row.discount = discount;
  row.weight = 1.0;
  return row;
}

TEST(TransitionProbability, ProbabilityChainsApplyParentThenTopRow) {
  const Items bigram({{3, 200000000}, {7, 100000000}, {9, 50000000}});
  const Items trigram({{7, 300000000}});
  auto parent = std::make_shared<TransitionRow>(probability_row(bigram, 0.35, 1.0));
  TransitionRow top = probability_row(trigram, 0.4, 1.0);
  top.parent = parent;
  const double p = 0.01;
  const double after_parent = 100000000.0 / 1e9 * 1.0 + p * 0.35;
  EXPECT_EQ(transition_probability(top, 7, p, nullptr).probability, 300000000.0 / 1e9 * 1.0 + after_parent * 0.4);
  // A word the top row lacks keeps only the backed-off share of the parent's value.
  const double parent_only = 200000000.0 / 1e9 + p * 0.35;
  EXPECT_EQ(transition_probability(top, 3, p, nullptr).probability, 0.0 + parent_only * 0.4);
  // The sentence-start row reached with weight 0.5.
  TransitionRow start = probability_row(bigram, 0.5 + 0.5 * 0.35, 0.5);
  TransitionRow chain;
  chain.probability_model = true;
  chain.parent = std::make_shared<TransitionRow>(start);
  EXPECT_EQ(transition_probability(chain, 9, p, nullptr).probability, 50000000.0 / 1e9 * 0.5 + p * (0.5 + 0.5 * 0.35));
}

TEST(TransitionProbability, ProbabilityRowsFindEveryListedWordAndNoOther) {
  // Rows of every length up to 9 listing the words 10, 20, ...; each asked for every word from
  // below the first to past the last, so a search that stops one entry short or long shows.
  for (std::uint32_t length = 0; length <= 9; ++length) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    for (std::uint32_t k = 1; k <= length; ++k) entries.push_back({10 * k, k});
    const Items items(entries);
    TransitionRow row = probability_row(items, 0.0, 1.0);
    row.interpolation = RowInterpolation::Replacing;
    for (std::uint32_t word = 0; word <= 10 * length + 11; ++word) {
      const bool listed = word % 10 == 0 && word >= 10 && word <= 10 * length;
      const double expected = listed ? static_cast<double>(word / 10) / 1e9 : -1.0;
      EXPECT_EQ(adjust_word_probability(row, word, -1.0, nullptr).probability, expected)
          << "length " << length << " word " << word;
    }
  }
}

TEST(TransitionProbability, CountChainsBackOffToAShareOfTheBase) {
  const double p = 0.02;
  const double b = 0.15 * p;
  TransitionRow bare;
  EXPECT_EQ(transition_probability(bare, 1, p, nullptr).probability, b);  // neither disabled nor direct
  TransitionRow disabled;
  disabled.no_context = true;
  EXPECT_EQ(transition_probability(disabled, 1, p, nullptr).probability, p);

  // A replacing parent: its own value for listed words, the share b for the rest. A zero count is
  // no listing, and the last listing of a word is the one read.
  const Items plain({{4, 6}, {5, 3}, {5, 0}, {8, 0}});
  TransitionRow chain;
  chain.parent = std::make_shared<TransitionRow>(count_row(plain, TransitionRowKind::PlainCounts, RowInterpolation::Replacing, 12.0));
  EXPECT_EQ(transition_probability(chain, 4, p, nullptr).probability, 6.0 / 12.0 * 1.0);
  EXPECT_EQ(transition_probability(chain, 5, p, nullptr).probability, 3.0 / 12.0 * 1.0);
  EXPECT_EQ(transition_probability(chain, 8, p, nullptr).probability, b);

  // An interpolating discounted parent sees p itself; a value that comes out 0 falls back to b.
  const Items discounted({{4, 6}, {6, 1}});
  chain.parent = std::make_shared<TransitionRow>(
      count_row(discounted, TransitionRowKind::DiscountedCounts, RowInterpolation::Interpolating, 10.0, 0.0, 1.0));
  EXPECT_EQ(transition_probability(chain, 4, p, nullptr).probability, (6.0 - 1.0) / 10.0 * 1.0 + p * 0.0);
  EXPECT_EQ(transition_probability(chain, 6, p, nullptr).probability, b);

  // A top row over the parent reads the parent's value as its lower order.
  const Items top_items({{4, 2}});
  TransitionRow top = count_row(top_items, TransitionRowKind::DiscountedCounts, RowInterpolation::Interpolating, 4.0, 0.25, 0.5);
  top.parent = chain.parent;
  EXPECT_EQ(transition_probability(top, 4, p, nullptr).probability,
            (2.0 - 0.5) / 4.0 * 1.0 + ((6.0 - 1.0) / 10.0 * 1.0 + p * 0.0) * 0.25);
}

TEST(TransitionProbability, ACancelledWalkSaysSo) {
  const Items plain({{4, 6}, {5, 3}});
  TransitionRow chain;
  chain.parent = std::make_shared<TransitionRow>(count_row(plain, TransitionRowKind::PlainCounts, RowInterpolation::Replacing, 12.0));
  CancelFlag cancel{1};
  EXPECT_TRUE(transition_probability(chain, 4, 0.1, &cancel).cancelled);
  TransitionContext context;
  context.rows = std::make_shared<TransitionRow>(chain);
  PersonalEvidence query;
  query.row = *check_posterior_evidence_row(7.0 / 3.0, 0.0);
  EXPECT_EQ(composed_word_score(query, true, context, {"字", 0.1, 0.0, 0.0, 4}, &cancel).error(), "cancelled");
}

struct ScoreFixture {
  PersonalEvidence query;
  TransitionContext context;
  ChoicePairWeights pairs{{"好", 0.75}};
  ScoreFixture() {
    query.table.counts = std::make_shared<PersonalCounts>(PersonalCounts{{"好", 4.0}});
    query.mass = 10.0;
    query.row = *check_posterior_evidence_row(7.0 / 3.0, 10.0);
    TransitionRow disabled;
    disabled.no_context = true;
    context.rows = std::make_shared<TransitionRow>(disabled);
  }
};

TEST(ComposedWordScore, MixesQueryAndContextEvidenceThenAddsChoiceWeights) {
  ScoreFixture f;
  const WordTransitionInputs item{"好", 0.01, 4.0, 0.5, 12};
  const double query_mixed = (4.0 + 0.01 * (7.0 / 3.0)) / (10.0 + 7.0 / 3.0);
  // The choice word weight is not read when the model has none and the context has no pair map.
  EXPECT_EQ(*composed_word_score(f.query, true, f.context, item, nullptr), *ln_positive(query_mixed));
  EXPECT_EQ(*composed_word_score(f.query, false, f.context, item, nullptr), *ln_positive(query_mixed) + (0.0 + 0.5));
  f.context.choice_pairs = &f.pairs;
  EXPECT_EQ(*composed_word_score(f.query, true, f.context, item, nullptr), *ln_positive(query_mixed) + (0.75 + 0.5));

  // Evidence of a context word applies only with mass; its count is read by text.
  PersonalEvidence context_evidence;
  context_evidence.kind = PersonalEvidenceKind::LastWord;
  context_evidence.table.counts = std::make_shared<PersonalCounts>(PersonalCounts{{"好", 2.0}});
  context_evidence.mass = 3.0;
  context_evidence.row = *check_posterior_evidence_row(7.0 / 3.0, 3.0);
  f.context.choice_pairs = nullptr;
  f.context.evidence = std::make_shared<PersonalEvidence>(context_evidence);
  const double context_mixed = (2.0 + query_mixed * (7.0 / 3.0)) / (3.0 + 7.0 / 3.0);
  EXPECT_EQ(*composed_word_score(f.query, true, f.context, item, nullptr), *ln_positive(context_mixed));
  context_evidence.kind = PersonalEvidenceKind::General;
  f.context.evidence = std::make_shared<PersonalEvidence>(context_evidence);
  EXPECT_EQ(*composed_word_score(f.query, true, f.context, item, nullptr), *ln_positive(query_mixed));
}

TEST(ComposedWordScore, ReportsEachFaultWithItsOwnText) {
  ScoreFixture f;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(composed_word_score(f.query, false, f.context, {"好", 0.01, 4.0, kInf, 12}, nullptr).error(),
            "nonfinite signed choice parameter");
  EXPECT_EQ(composed_word_score(f.query, false, f.context, {"好", 0.01, 11.0, 0.0, 12}, nullptr).error(),
            "domain_error: invalid posterior word evidence");
  EXPECT_EQ(composed_word_score(f.query, false, f.context, {"好", -0.01, 0.0, 0.0, 12}, nullptr).error(),
            "domain_error: invalid posterior word evidence");
  // A word with no probability at all still scores the floor.
  EXPECT_EQ(*composed_word_score(f.query, true, f.context, {"坏", 0.0, 0.0, 0.0, 13}, nullptr), *ln_positive(1e-12));
}

}  // namespace
}  // namespace tavn
