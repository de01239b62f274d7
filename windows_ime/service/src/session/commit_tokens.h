// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every answer that can change the host's document: a commit token for what the host must
// confirm before the engine learns from it, the split of a document change from a key handed back
// to the host, the candidate revision, the phrases a commit used, and the candidate window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/messages.h"
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

inline constexpr std::string_view kCommitTokenExhausted = "commit token exhausted";

// A commit waiting for the host's CommitApplied: the learning it carries, the text sent, the
// composition before it (for undo), and the range the host must hold.
struct PendingCommit {
  std::vector<std::shared_ptr<LearningAction>> choice_events;
  std::optional<std::string> commit_text;
  std::shared_ptr<const SessionComposition> undo_copy;
  std::optional<CommitTarget> target;
  // When the answer carrying it was made, on the session's monotonic clock.
  std::uint64_t sent_at_ns = 0;
};

// The session's monotonic clock now, in nanoseconds.
std::uint64_t session_monotonic_ns(const InputSession& session);

// Turns a key outcome into the answer: one KeyResponse, or a KeyBatch of the document change and
// then the key handed back.
Response stamp_commit_token(InputSession& session, KeyOutcome outcome);

// Whether what the host applied is what the pending commit sent.
bool commit_matches_host(const PendingCommit& pending, const std::optional<AppliedCommit>& applied);

std::shared_ptr<PendingCommit> take_pending_commit(InputSession& session, std::uint64_t token);

}  // namespace tavn
