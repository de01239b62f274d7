// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's report of how it applied an answer that carried a commit token: learning only from
// what it confirms, the composition put back when it could not apply it, and the keys held back
// meanwhile let go once nothing is unconfirmed. A confirmation that never comes is waited for only
// so long.
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kHostReadBackMismatch = "宿主回读与待提交文本/UTF-16目标不符，未接受学习事件";
inline constexpr std::string_view kCommitConfirmationTimedOut = "提交确认超时，放弃学习事件";

Response handle_commit_applied(InputSession& session, const request::CommitApplied& applied);

// Gives up the commits unconfirmed for longer than the confirmation timeout: their learning is
// dropped (one WARN each), and the keys they held back are let go as after a confirmation.
void give_up_unconfirmed_commits(InputSession& session);

}  // namespace tavn
