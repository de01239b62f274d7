// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/evidence_fractions.h"

#include <gtest/gtest.h>

#include <set>

namespace tavn {
namespace {

// Checks how a record's masses become reduced fractions and scaled intervals, how a record is
// found by its id, and how history tokens and lattice states are ordered. The calls within a
// fraction test share one budget, so a peak read at the end covers the whole sequence. Successful
// results are dereferenced directly, while failures are told apart by their error text or by the
// cancelled state.
constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }

EvidenceRecord record(long total, long escape, EvidenceMap tokens = {}) {
  return EvidenceRecord{mpz_class(total), mpz_class(escape), std::move(tokens)};
}

TEST(EvidenceFractions, SharesOfARecordAsFractionsAndEnclosures) {
  ExactBitBudget budget;
  const EvidenceRecord mixed = record(3, 1, {{word(4), mpz_class(2)}});
  EXPECT_FALSE(evidence_is_trivial(mixed));
  EXPECT_EQ(*evidence_escape_probability(mixed, budget, nullptr), (ExactFraction{mpz_class(1), mpz_class(3)}));
  EXPECT_EQ(*evidence_token_probability(mixed, word(4), budget, nullptr), (ExactFraction{mpz_class(2), mpz_class(3)}));
  // The share is escape over total, here 1/3 = 1.33 x 2^-2, which explains the exponent of -2 and
  // the open enclosure.
  const ScaledInterval third = *evidence_ngram_share_interval(mixed, budget, nullptr);
  EXPECT_TRUE(compare_scaled(third.lo, third.hi) < 0);  // 1/3 is not a binary fraction
  EXPECT_EQ(third.lo.exponent, -2);

  // A record without tokens but with a smaller escape still scales: it is not trivial.
  EXPECT_EQ(*evidence_ngram_share_interval(record(4, 2), budget, nullptr), ScaledInterval::point({1.0, -1}));

  // A token without mass is zero and costs nothing.
  const std::uint64_t peak = budget.peak_bits;
  EXPECT_EQ(*evidence_token_probability(mixed, word(5), budget, nullptr), ExactFraction{});
  EXPECT_EQ(*evidence_coefficient_interval(mixed, word(5), budget, nullptr), ScaledInterval::zero());
  EXPECT_EQ(evidence_token_mass(mixed.tokens, word(5)), nullptr);
  EXPECT_EQ(budget.peak_bits, peak);
}

TEST(EvidenceFractions, ATrivialRecordIsExactlyOneAndStillHonoursTheCancelFlag) {
  ExactBitBudget budget;
  const EvidenceRecord trivial = record(7, 7);
  EXPECT_TRUE(evidence_is_trivial(trivial));
  EXPECT_EQ(*evidence_escape_probability(trivial, budget, nullptr), (ExactFraction{mpz_class(1), mpz_class(1)}));
  EXPECT_EQ(*evidence_ngram_share_interval(trivial, budget, nullptr), ScaledInterval::one());
  // The budget is fresh, so a peak of zero proves that the trivial record took no charge at all.
  EXPECT_EQ(budget.peak_bits, 0u);
  CancelFlag cancel{1};
  // The shortcut for escape equal to total must not bypass the flag check.
  EXPECT_TRUE(evidence_escape_probability(trivial, budget, &cancel).error().is_cancelled());
  EXPECT_TRUE(evidence_ngram_share_interval(trivial, budget, &cancel).error().is_cancelled());
}

TEST(EvidenceFractions, IntegerFractionsAreReducedAndZeroDenominatorsRefused) {
  ExactBitBudget budget;
  EXPECT_EQ(*exact_fraction_from_u64(6, 4, budget, nullptr), (ExactFraction{mpz_class(3), mpz_class(2)}));
  EXPECT_EQ(exact_fraction_from_u64(~std::uint64_t{0}, 1, budget, nullptr)->numerator,
            exact_u64(~std::uint64_t{0}));
  EXPECT_EQ(exact_fraction_from_u64(1, 0, budget, nullptr).error().text, "exact_zero_denominator");
  EXPECT_EQ(exact_fraction_from_refs(mpz_class(10), mpz_class(15), budget, nullptr)->denominator, 3);
  // The token has mass 1, so the zero-mass shortcut does not apply and the total of 0 is reached
  // as a denominator.
  EXPECT_EQ(evidence_coefficient_interval(record(0, 0, {{word(1), mpz_class(1)}}), word(1), budget, nullptr)
                .error()
                .text,
            "exact_zero_denominator");
  CancelFlag cancel{1};
  EXPECT_TRUE(exact_fraction_from_u64(1, 2, budget, &cancel).error().is_cancelled());
}

TEST(EvidenceFractions, AnIdPastTheTableIsRefused) {
  PredictionSource source(std::shared_ptr<const Engine>{});
  source.evidence_table.push_back(std::make_shared<const EvidenceRecord>(record(1, 1)));
  EXPECT_TRUE(evidence_record(source, 0).has_value());
  // With one entry in the table, id 1 equals the size and is the first id out of range.
  EXPECT_EQ(evidence_record(source, 1).error().text, "invalid_evidence_id");
}

TEST(LatticeState, OrdersAnEmptySlotFirstAndComparesIdsOfWordsOnly) {
  const HistoryToken none{};
  const HistoryToken start{HistoryTokenKind::SentenceStart, 0};
  const HistoryToken other{HistoryTokenKind::OtherToken, 0};
  const HistoryToken external{HistoryTokenKind::ExternalWord, 0};
  EXPECT_LT(none, word(0));
  // The kind decides before the id, so word 9 still sorts ahead of an external word with id 0.
  EXPECT_LT(word(9), external);
  EXPECT_LT(external, start);
  EXPECT_LT(start, other);
  EXPECT_LT(word(1), word(2));
  // Outside words the id carries no meaning: 5 and 0 compare equal here.
  EXPECT_EQ(start, (HistoryToken{HistoryTokenKind::SentenceStart, 5}));

  // The first slot decides and the second breaks ties. Both states with an empty first slot lead,
  // and word 3 precedes the sentence start there because words are the lower kind.
  const std::set<LatticeState> states{{word(1), word(2)}, {none, start}, {none, word(3)}, {word(1), word(1)}};
  const std::vector<LatticeState> expected{{none, word(3)}, {none, start}, {word(1), word(1)}, {word(1), word(2)}};
  EXPECT_EQ(std::vector<LatticeState>(states.begin(), states.end()), expected);
}

}  // namespace
}  // namespace tavn
