// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a weight solve ends with: its counters when it fitted the weights, or why it could not,
// a message or the proof that no weights satisfy the choice.
#include <cstdint>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/exact_rational.h"

namespace tavn {

// The proof that the cuts of a choice admit no weights: coordinate i of every cut belongs to
// fields[i].
struct InfeasibleCertificate {
  std::vector<ChoiceFeature> fields;
  std::vector<Cut> cuts;
  std::vector<RayEntry> ray;
};

// The weight correction failed with a message, or proved that no weights exist.
struct CorrectionFailure {
  std::variant<std::string, InfeasibleCertificate> value;
};

struct SolveSummary {
  std::uint64_t decodes = 0;
  std::uint64_t projections = 0;
  std::uint64_t certified_cuts = 0;
  bool learned = false;  // some target was not yet published first
  bool changed = false;  // the live choice table differs from the one the solve started from
  friend bool operator==(const SolveSummary&, const SolveSummary&) = default;
};

using CorrectionOutcome = std::expected<SolveSummary, CorrectionFailure>;

}  // namespace tavn
