// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the user does with the shown candidates by index: a row chosen (and committed, in Chinese
// perhaps as a segment), the page turned, the list closed, expanded, or a row unlearned.
#include <cstdint>

#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// A CandidateAction's kind with its argument (a row on the page, or the pages to turn).
KeyOutcome candidate_action(InputSession& session, std::uint32_t action, std::int64_t argument);

// Commits a copy of the row at index of the whole list, as chosen from the shown page.
KeyOutcome select_candidate(InputSession& session, std::uint64_t index);

}  // namespace tavn
