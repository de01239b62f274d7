// SPDX-License-Identifier: Apache-2.0
#pragma once
// The faults of the choice model's signed writers, and the one check of a writer's record that the
// model reader and the weight commit share.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "ime_core/user_model/choice_model.h"

namespace tavn {

// Faults of the choice model's signed evidence, in their fixed order.
enum class SignedEvidenceFault : std::uint8_t {
  InvalidFeature = 0,
  InvalidWriterIdentity = 1,
  NonpositiveRevision = 2,
  DuplicateWriter = 3,
  NoncanonicalDyadic = 4,
  ContributionOutOfBound = 5,
  ZeroContribution = 6,
  NonfiniteParameter = 7,
  WriterFork = 8,
  FrontierChanged = 9,
  RevisionExhausted = 10,
};

struct SignedEvidenceError {
  SignedEvidenceFault fault = SignedEvidenceFault::InvalidFeature;
  std::string writer;          // DuplicateWriter, WriterFork
  std::uint64_t revision = 0;  // WriterFork
  friend bool operator==(const SignedEvidenceError&, const SignedEvidenceError&) = default;
};

std::string signed_evidence_error_text(const SignedEvidenceError& error);

// Each text non-empty and free of NUL bytes.
bool valid_choice_feature(const ChoiceFeature& feature);

// The writer's identity, its revision, then each contribution in feature order: a valid feature,
// not zero, and a magnitude below revision x 2^2099 units (what that many commits can reach).
std::expected<void, SignedEvidenceError> validate_signed_writer(std::string_view writer, const ChoiceActor& actor);

}  // namespace tavn
