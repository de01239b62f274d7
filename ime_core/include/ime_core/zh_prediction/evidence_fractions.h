// SPDX-License-Identifier: Apache-2.0
#pragma once
// An evidence record's shares as exact fractions for the exact kernels and as enclosing intervals
// for the scaled ones, and exact fractions of plain integers. The n-gram share of a record is its
// escape mass over its total; a token's coefficient is its mass over the total.
#include <gmpxx.h>

#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

PredictionResult<ExactFraction> exact_fraction_from_u64(std::uint64_t numerator, std::uint64_t denominator,
                                                        ExactBitBudget& budget, const CancelFlag* cancel);
PredictionResult<ExactFraction> exact_fraction_from_refs(const mpz_class& numerator, const mpz_class& denominator,
                                                         ExactBitBudget& budget, const CancelFlag* cancel);

// No tokens, and the escape is the whole total: the record changes nothing.
bool evidence_is_trivial(const EvidenceRecord& record);

// Null when the token has no mass.
const mpz_class* evidence_token_mass(const EvidenceMap& tokens, HistoryToken token);

// escape / total; exactly 1/1 for a trivial record.
PredictionResult<ExactFraction> evidence_escape_probability(const EvidenceRecord& record, ExactBitBudget& budget,
                                                            const CancelFlag* cancel);
// mass / total; 0/1 without touching the budget when the token has no mass.
PredictionResult<ExactFraction> evidence_token_probability(const EvidenceRecord& record, HistoryToken token,
                                                           ExactBitBudget& budget, const CancelFlag* cancel);

// The same shares as enclosing intervals: [1, 1] for a trivial record, [0, 0] for a token
// without mass.
PredictionResult<ScaledInterval> evidence_ngram_share_interval(const EvidenceRecord& record, ExactBitBudget& budget,
                                                               const CancelFlag* cancel);
PredictionResult<ScaledInterval> evidence_coefficient_interval(const EvidenceRecord& record, HistoryToken token,
                                                               ExactBitBudget& budget, const CancelFlag* cancel);

// The record of an evidence id, or "invalid_evidence_id".
PredictionResult<const EvidenceRecord*> evidence_record(const PredictionSource& source, std::uint64_t id);

}  // namespace tavn
