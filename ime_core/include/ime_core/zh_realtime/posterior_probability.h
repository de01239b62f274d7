// SPDX-License-Identifier: Apache-2.0
#pragma once
// The numeric steps every realtime word score passes through: finiteness checks, the engine's own
// logarithm (so score bits never depend on the platform's maths library), the posterior mean under
// the user's personal counts, and a word's static personal weight.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/posterior_evidence_row.h"
#include "ime_core/user_model/signed_writer.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"

namespace tavn {

inline constexpr char kNonfiniteText[] = "domain_error: nonfinite operation/certificate";

// By the exponent bits alone: NaN and the infinities fail.
inline bool finite_bits(double x) {
  constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ULL;
  return (std::bit_cast<std::uint64_t>(x) & kExponentMask) != kExponentMask;
}

// Inline, like the steps below: every scored word passes through them several times.
inline Result<double> finite_or_domain_error(double x) {
  if (!finite_bits(x)) return fail(kNonfiniteText);
  return x;
}

// ln x by a fixed 16-term series; x must be positive and finite (subnormals included).
Result<double> ln_positive(double x);

// ln max(p, 1e-12).
Result<double> composing_log_probability(double p);

// (count + x p) / z for the row {x, y, z}; p unchanged when the row has no mass.
inline Result<double> posterior_word_probability(const PosteriorEvidenceRow& row, double p, double count) {
  if (!finite_bits(p) || !finite_bits(count)) return fail(kNonfiniteText);
  if (p < 0.0 || count < 0.0 || count > row.evidence) return fail("domain_error: invalid posterior word evidence");
  if (row.evidence == 0.0) return p;
  const double t = p * row.prior;
  if (!finite_bits(t)) return fail(kNonfiniteText);
  const double u = count + t;
  if (!finite_bits(u)) return fail(kNonfiniteText);
  return finite_or_domain_error(u / row.denominator);
}

// The text's personal count, 0 when it is excluded or uncounted.
double static_word_weight_lookup(const PersonalCountTable& table, std::string_view text);

}  // namespace tavn
