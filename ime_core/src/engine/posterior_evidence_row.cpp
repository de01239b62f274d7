// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/posterior_evidence_row.h"

#include <cmath>

namespace tavn {

// Accepts zero evidence but requires a positive prior, which keeps the denominator above zero.
// Finiteness is tested first, since comparisons with NaN are false and would let it through.
Result<PosteriorEvidenceRow> check_posterior_evidence_row(double prior, double evidence) {
  if (!std::isfinite(prior) || !std::isfinite(evidence)) return fail("domain_error: nonfinite operation/certificate");
  if (prior <= 0.0 || evidence < 0.0) return fail("domain_error: invalid posterior evidence row");
  const double denominator = prior + evidence;
  // Two finite inputs can still overflow when added: 1e308 + 1e308 is infinite.
  if (!std::isfinite(denominator)) return fail("domain_error: nonfinite operation/certificate");
  if (denominator <= 0.0) return fail("domain_error: nonpositive posterior denominator");
  return PosteriorEvidenceRow{prior, evidence, denominator};
}

}  // namespace tavn
