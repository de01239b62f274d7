// SPDX-License-Identifier: Apache-2.0
#pragma once
// Personal counts summed exactly (units of 2^-1074), so the same counts give the same mass bit
// for bit in any map order, and rounded to binary64 once.
#include <gmpxx.h>

#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"

namespace tavn {

// The exact mass rounded to nearest, ties to even; "domain_error: personal mass overflow" when
// it rounds to 2^1024 or more.
Result<double> add_personal_mass(const mpz_class& exact_mass);

// One counted text into a count map and its exact mass: the count is checked ("domain_error:
// personal count"), a zero count is skipped, and a counted text must be non-empty and free of
// the pair separator ("domain_error: personal target").
Result<void> add_personal_count(PersonalCounts& counts, mpz_class& exact_mass, std::string_view text, double count);

// The mass rounded and the evidence row {prior, mass, prior + mass} checked.
struct PersonalMassRow {
  double mass = 0.0;
  PosteriorEvidenceRow row;
};
Result<PersonalMassRow> personal_mass_row(const mpz_class& exact_mass, double prior);

// The prior weight of every personal evidence row made from counts alone.
inline constexpr double kPersonalPriorWeight = 7.0 / 3.0;

}  // namespace tavn
