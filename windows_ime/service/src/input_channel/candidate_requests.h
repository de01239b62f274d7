// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's actions on the shown candidates: select, page, expand and unlearn name the list the
// host saw by its candidate revision; close needs none.
#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

Response handle_candidate_action(InputSession& session, const request::CandidateAction& action);

}  // namespace tavn
