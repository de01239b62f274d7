// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/signed_writer.h"

#include <fmt/format.h>

namespace tavn {
namespace {

bool valid_choice_text(std::string_view text) { return !text.empty() && text.find('\0') == std::string_view::npos; }

std::unexpected<SignedEvidenceError> fault(SignedEvidenceFault f) { return std::unexpected(SignedEvidenceError{f, {}, 0}); }

}  // namespace

std::string signed_evidence_error_text(const SignedEvidenceError& error) {
  switch (error.fault) {
    case SignedEvidenceFault::InvalidFeature: return "signed feature must contain nonempty text without NUL";
    case SignedEvidenceFault::InvalidWriterIdentity: return "signed writer identity must be nonempty and contain no NUL";
    case SignedEvidenceFault::NonpositiveRevision: return "signed writer revision must be positive";
    case SignedEvidenceFault::DuplicateWriter: return "duplicate signed writer: " + error.writer;
    case SignedEvidenceFault::NoncanonicalDyadic: return "noncanonical exact dyadic number";
    case SignedEvidenceFault::ContributionOutOfBound: return "exact contribution exceeds the bound implied by its revision";
    case SignedEvidenceFault::ZeroContribution: return "zero contributions must be omitted from sparse rows";
    case SignedEvidenceFault::NonfiniteParameter: return "signed parameter is not finite binary64";
    case SignedEvidenceFault::WriterFork: return fmt::format("signed writer fork at {} revision {}", error.writer, error.revision);
    case SignedEvidenceFault::FrontierChanged: return "signed writer frontier changed before local commit";
    case SignedEvidenceFault::RevisionExhausted: return "signed writer revision is exhausted";
  }
  return "signed parameter is not finite binary64";
}

bool valid_choice_feature(const ChoiceFeature& feature) {
  return valid_choice_text(feature.word) && (!feature.next_word || valid_choice_text(*feature.next_word));
}

std::expected<void, SignedEvidenceError> validate_signed_writer(std::string_view writer, const ChoiceActor& actor) {
  if (!valid_choice_text(writer)) return fault(SignedEvidenceFault::InvalidWriterIdentity);
  if (actor.revision == 0) return fault(SignedEvidenceFault::NonpositiveRevision);
  mpz_class bound = actor.revision;
  mpz_mul_2exp(bound.get_mpz_t(), bound.get_mpz_t(), 2099);
  for (const auto& [feature, weight] : actor.features) {
    if (!valid_choice_feature(feature)) return fault(SignedEvidenceFault::InvalidFeature);
    if (sgn(weight.units) == 0) return fault(SignedEvidenceFault::ZeroContribution);
    if (mpz_cmpabs(weight.units.get_mpz_t(), bound.get_mpz_t()) >= 0) return fault(SignedEvidenceFault::ContributionOutOfBound);
  }
  return {};
}

}  // namespace tavn
