// SPDX-License-Identifier: Apache-2.0
#include "request_steps.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "ime_core/proof_display/display_text.h"

namespace tavn {

// Makes the output rows from the stats of a finished search, once the search is known to have
// succeeded, completed and said whether more follows. Emitted candidates and their certificates
// are paired by index and must name the same surface. A row takes its gain from the certificate
// and the rest from the candidate, with row_score reducing the probability to a plain number.
double row_score(const ScaledInterval& probability) {
  const ScaledNumber lo = probability.lo;
  // Below 2^-1074 binary64 holds nothing but zero.
  if (lo.is_zero() || lo.exponent < -1074) return 0.0;
  // The exponent now lies between -1074 and 0, so the cast to int cannot overflow. Significand 1.5
  // with exponent -3 gives 0.1875; with exponent 2 it is taken as 0 and gives 1.5.
  return std::ldexp(lo.significand, static_cast<int>(std::min<std::int64_t>(lo.exponent, 0)));
}

std::string convert_candidate_text(std::string_view text, const S2tTables* tables) {
  // Without a cancel flag the conversion has no way to fail.
  auto converted = resolve_candidate_text(tables, text, nullptr);
  // Should the conversion fail all the same, the text is shown as it is, so the row is not lost.
  return converted ? std::move(*converted) : std::string(text);
}

PredictionResult<PredictionOutput> rows_from_search(const PredictionResult<void>& searched, SearchStats& stats,
                                                    const S2tTables* conversion, const CancelFlag* cancel) try {
  if (!searched) {
    stats.failure = std::string(searched.error().code());
    return std::unexpected(searched.error());
  }
  if (stats.state != "complete") {
    if (stats.failure) return prediction_fail(*stats.failure);
    return prediction_fail("incomplete_search_without_failure");
  }
  // An unset value is an error, so that it is not mistaken for "no more".
  if (!stats.has_more) return std::unexpected(complete_search_missing_has_more());

  PredictionOutput output;
  output.rows.reserve(stats.emitted.size());
  if (stats.emitted.size() != stats.rows.size()) return std::unexpected(candidate_certificate_count_mismatch());

  // Filled only when converting; otherwise equal surfaces are not looked for and each keeps its
  // row.
  TextSet shown_texts;
  for (std::size_t i = 0; i < stats.emitted.size(); ++i) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const CandidateRecord& candidate = stats.emitted[i];
    const PredictionRow& certificate = stats.rows[i];
    const double score = row_score(candidate.probability);
    // Compares the surfaces before conversion, as two different surfaces could convert to one text
    // and hide a wrong pairing.
    if (candidate.surface != certificate.surface) return std::unexpected(candidate_certificate_identity_mismatch());
    if (certificate.proof) ++output.exact_rows;
    std::string shown = conversion != nullptr ? convert_candidate_text(candidate.surface, conversion)
                                              : candidate.surface;
    // Two surfaces can convert to one text: the first row keeps it.
    if (conversion != nullptr && !shown_texts.insert(shown).second) continue;
    // The set took its own copy of the text above, so it can be moved into the row here.
    output.rows.push_back({std::move(shown), candidate.new_tokens, candidate.probability, candidate.utility,
                           certificate.gain, score});
  }
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  output.has_more = *stats.has_more;
  return output;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
