// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/evidence_fractions.h"

#include "ime_core/zh_prediction/scaled_natural.h"

namespace tavn {

// Turns the counts held in an evidence record into ratios over the record's total, either as exact
// fractions or as scaled intervals. The escape functions answer one straight away for a trivial
// record, and the token functions look the token up first and return early when it is absent.
// Otherwise an exact fraction is built from copies charged to the caller's bit budget, while an
// interval goes through natural_ratio_interval. Failures and cancellation come back as the error
// side of the PredictionResult.
PredictionResult<ExactFraction> exact_fraction_from_u64(std::uint64_t numerator, std::uint64_t denominator,
                                                        ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  return exact_fraction_new(exact_u64(numerator), exact_u64(denominator), budget, cancel);
}

// Clones both operands so the caller's numbers stay intact while the copies are moved into the
// fraction. An operand over the bit limit fails at its clone, before any fraction is built.
PredictionResult<ExactFraction> exact_fraction_from_refs(const mpz_class& numerator, const mpz_class& denominator,
                                                         ExactBitBudget& budget, const CancelFlag* cancel) {
  auto n = exact_clone(numerator, budget, cancel);
  if (!n) return std::unexpected(n.error());
  auto d = exact_clone(denominator, budget, cancel);
  if (!d) return std::unexpected(d.error());
  return exact_fraction_new(std::move(*n), std::move(*d), budget, cancel);
}

// Escape 0 with total 0 also counts as trivial, so callers that test this first answer one there
// instead of dividing by zero.
bool evidence_is_trivial(const EvidenceRecord& record) {
  return record.tokens.empty() && record.escape == record.total;
}

const mpz_class* evidence_token_mass(const EvidenceMap& tokens, HistoryToken token) {
  const auto it = tokens.find(token);
  return it == tokens.end() ? nullptr : &it->second;
}

PredictionResult<ExactFraction> evidence_escape_probability(const EvidenceRecord& record, ExactBitBudget& budget,
                                                            const CancelFlag* cancel) {
  if (evidence_is_trivial(record)) {
    // This shortcut does no charged work, which would otherwise read the flag, so it is read here.
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    return ExactFraction{mpz_class(1), mpz_class(1)};
  }
  return exact_fraction_from_refs(record.escape, record.total, budget, cancel);
}

PredictionResult<ExactFraction> evidence_token_probability(const EvidenceRecord& record, HistoryToken token,
                                                           ExactBitBudget& budget, const CancelFlag* cancel) {
  const mpz_class* mass = evidence_token_mass(record.tokens, token);
  // An absent token is an ordinary answer, not an error, and returns before the budget or the flag
  // is looked at.
  if (mass == nullptr) return ExactFraction{};
  return exact_fraction_from_refs(*mass, record.total, budget, cancel);
}

PredictionResult<ScaledInterval> evidence_ngram_share_interval(const EvidenceRecord& record, ExactBitBudget& budget,
                                                               const CancelFlag* cancel) {
  if (evidence_is_trivial(record)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    return ScaledInterval::one();
  }
  return natural_ratio_interval(record.escape, record.total, budget, cancel);
}

PredictionResult<ScaledInterval> evidence_coefficient_interval(const EvidenceRecord& record, HistoryToken token,
                                                               ExactBitBudget& budget, const CancelFlag* cancel) {
  const mpz_class* mass = evidence_token_mass(record.tokens, token);
  if (mass == nullptr) return ScaledInterval::zero();
  return natural_ratio_interval(*mass, record.total, budget, cancel);
}

// Ids index the table directly: with three records, 0 to 2 pass and 3 fails. The table keeps
// ownership, so the pointer must not outlive the entry.
PredictionResult<const EvidenceRecord*> evidence_record(const PredictionSource& source, std::uint64_t id) {
  if (id >= source.evidence_table.size()) return prediction_fail("invalid_evidence_id");
  return source.evidence_table[id].get();
}

}  // namespace tavn
