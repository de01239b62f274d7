// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's own history turned into one exact piece of evidence for a context: a probability for
// each of a few likely next tokens and the mass left to the n-gram source. Each (context text,
// digit flag) is built once per request and named by its index in the source's evidence table.
#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// Token masses in token order; no entry is zero.
using EvidenceMap = std::map<HistoryToken, mpz_class>;

// Token k has probability tokens[k] / total; escape / total is left to the n-gram source. The
// token masses and the escape always sum to the total, which is never zero.
struct EvidenceRecord {
  mpz_class total;
  mpz_class escape;
  EvidenceMap tokens;
};

// The evidence id of the text's context. The digit flag counts only for the empty text.
PredictionResult<std::uint64_t> intern_context_evidence(PredictionSource& source, std::string_view text, bool digit,
                                                        ExactBitBudget& budget, const CancelFlag* cancel);

}  // namespace tavn
