// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's candidate window as a stamped answer leaves it, and the candidates numbered as the
// answer shows them.
#include <cstdint>
#include <vector>

#include "ipc/messages.h"
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// The page's candidates with their labels: a picker row's own number, a suffix row's case digit
// while no highlight is drawn, else 1 to 9 for the first nine.
std::vector<Cand> labelled_candidates(const KeyOutcome& outcome);
// The rows as the candidate window draws them: each row's kind (engine rows may be unlearned,
// case suffixes carry their number) and its correction mark.
std::vector<CandidateEntry> candidate_entries(const KeyOutcome& outcome);

// Shows the answer's page in the window, or clears the session's window; left alone while the
// answer changes nothing in the document and candidates are pending.
void publish_candidate_window(InputSession& session, const KeyOutcome& outcome, std::uint64_t revision);

// Empties the window when this connection's list is what it shows, and asks for a repaint.
void clear_candidate_window(UiHandle& ui, std::uint64_t connection_id);

}  // namespace tavn
