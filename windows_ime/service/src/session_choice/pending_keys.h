// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keys typed while candidates are pending: each is kept in the session's pending input, marked
// whether its replay must wait for the candidates, and answered at once on the pending copy of the
// session as the key will most likely turn out.
#include <string>

#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// Whether a key press would select or navigate candidates that are still being made.
bool pending_key_waits(const SessionComposition& copy, const PendingInput& pending, const PendingKey& key);

// Keeps the key in the pending input (made from a copy of the session when there is none) and
// answers it on the copy: always eaten, the rendered composition as its composing text.
KeyOutcome hand_pending_key(InputSession& session, PendingKey key);

// A kept key replayed on the live session once the candidates are there: a press through the key
// machine; a key it does not eat, and a release, goes back to the host as it came.
KeyOutcome apply_pending_key(InputSession& session, const PendingKey& key);

// What the pending copy shows: the text it typed meanwhile, then its engine's composing text.
std::string rendered_composition(InputSession& session);

// The held input as typed: its typed text with each pick's composition as typed in place of the
// row it would have chosen, and apart the copy's composing text. Empty without held input.
struct HeldInputText {
  std::string typed;
  std::string composing;
};
HeldInputText held_input_text(InputSession& session);

}  // namespace tavn
