// SPDX-License-Identifier: Apache-2.0
#pragma once
// One row of prior and personal-evidence weights, checked before realtime decoding divides by its
// total.
#include "ime_core/base/result.h"

namespace tavn {

struct PosteriorEvidenceRow {
  double prior = 0.0;
  double evidence = 0.0;
  double denominator = 0.0;  // prior + evidence, finite and positive
  friend bool operator==(const PosteriorEvidenceRow&, const PosteriorEvidenceRow&) = default;
};

Result<PosteriorEvidenceRow> check_posterior_evidence_row(double prior, double evidence);

}  // namespace tavn
