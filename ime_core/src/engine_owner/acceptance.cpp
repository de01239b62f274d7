// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/acceptance.h"

#include <memory>
#include <utility>

#include "ime_core/base/string_list.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

std::int32_t owner_status(OwnerErrorKind kind) { return report_owner_error(OwnerError::plain(kind)); }

std::int32_t event_status(ChoiceEventError error) { return report_owner_error(OwnerError::event(error)); }

}  // namespace

std::int32_t accept_choice(EngineOwner* owner, ChoiceTrace* trace, ProspectiveChoice** choice_slot,
                           std::uint32_t accept, std::uint64_t* out_sequence) {
  if (owner == nullptr || trace == nullptr || choice_slot == nullptr || *choice_slot == nullptr || accept > 1 ||
      out_sequence == nullptr) {
    return invalid("invalid choice acceptance arguments");
  }
  const ProspectiveChoice& choice = **choice_slot;
  if (owner->closing != 0) return owner_status(OwnerErrorKind::Closed);
  if (trace->owner_identity != owner->identity) return owner_status(OwnerErrorKind::WrongOwner);
  if (trace->authority_text != owner->authority) return owner_status(OwnerErrorKind::StaleAuthority);
  const std::uint64_t sequence = owner->next_sequence;
  if (sequence == 0 || sequence == kCounterLimit) return owner_status(OwnerErrorKind::Overflow);
  // Made for the job revision: a job queued since the trace began no longer matches.
  auto stamp = owner_flags_record(*owner, owner->job_revision);
  if (!stamp) return report_owner_error(stamp.error());
  if (trace->accepted != 0) return event_status(ChoiceEventError::AlreadyAccepted);
  if (choice.token != trace->token || choice.revision != trace->revision) {
    return event_status(ChoiceEventError::StaleProspective);
  }
  if (accept == 0) {
    *out_sequence = 0;
    return kCallOk;
  }
  const AuthorityStamp& began = trace->stamp;
  if (began.text != stamp->text || began.constant != stamp->constant || began.revision != stamp->revision ||
      began.option_bits != stamp->option_bits) {
    return event_status(ChoiceEventError::WrongAuthority);
  }

  auto job = std::make_shared<const OwnerJob>(
      OwnerJob{ChoiceAcceptanceJob{trace->authority_text, choice.record, sequence, stamp->choice_revision}});
  trace->accepted = 1;
  owner->next_sequence = sequence + 1;
  owner->queue.push_back(QueuedJob{sequence, std::move(job), owner->job_revision});
  *out_sequence = sequence;
  delete *choice_slot;
  *choice_slot = nullptr;
  return kCallOk;
}

std::int32_t accept_commit_token(EngineOwner* owner, CommitToken** token_slot, std::uint32_t accept,
                                 std::uint64_t* out_sequence) {
  if (owner == nullptr || token_slot == nullptr || *token_slot == nullptr || accept > 1 || out_sequence == nullptr) {
    return invalid("invalid token acceptance arguments");
  }
  CommitToken& token = **token_slot;
  if (owner->closing != 0) return owner_status(OwnerErrorKind::Closed);
  if (token.identity != owner->identity) return owner_status(OwnerErrorKind::WrongOwner);
  if (token.accepted != 0) return event_status(ChoiceEventError::AlreadyAccepted);
  if (accept == 0) {
    *out_sequence = 0;
    return kCallOk;
  }
  if (token.authority != owner->authority || token.revision != owner->job_revision) {
    return owner_status(OwnerErrorKind::StaleAuthority);
  }
  auto job = std::make_shared<const OwnerJob>(
      OwnerJob{CommitTokenJob{copy_string_list(token.words), copy_string_list(token.context), token.authority}});
  auto sequence = enqueue_owner_job(*owner, std::move(job), false);
  if (!sequence) return report_owner_error(sequence.error());
  token.accepted = 1;
  *out_sequence = *sequence;
  delete *token_slot;
  *token_slot = nullptr;
  return kCallOk;
}

}  // namespace tavn
