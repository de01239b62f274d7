// SPDX-License-Identifier: Apache-2.0
#pragma once
// Learning from a commit waits until the application holds the committed text. Acceptance proves
// that the prepared learning still matches the owner (the same owner, the same writer authority,
// no job queued since it was made, and for a choice the same trace state as at preparation) and
// turns it into a queued job, or declines it. Both calls take the owner: its holder makes them
// under the owner's mutex.
#include <cstdint>
#include <string>
#include <vector>

#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/choice_event/prepared_choice.h"
#include "ime_core/engine_owner/engine_owner.h"

namespace tavn {

// The words and context of one commit, waiting for the application to confirm it; consumed by
// its acceptance, destroyed by its holder otherwise.
struct CommitToken {
  std::string authority;
  std::vector<std::string> words;
  std::vector<std::string> context;
  OwnerIdentityRef identity;
  std::uint64_t revision = 0;  // the owner's published revision when it was made
  std::uint8_t accepted = 0;
};

// accept 1 queues the kind-0 job and consumes the choice; accept 0 declines, leaving the trace
// open and the choice in its slot. On failure nothing changes.
std::int32_t accept_choice(EngineOwner* owner, ChoiceTrace* trace, ProspectiveChoice** choice_slot,
                           std::uint32_t accept, std::uint64_t* out_sequence);

// accept 1 queues the kind-1 job and consumes the token; accept 0 declines.
std::int32_t accept_commit_token(EngineOwner* owner, CommitToken** token_slot, std::uint32_t accept,
                                 std::uint64_t* out_sequence);

}  // namespace tavn
