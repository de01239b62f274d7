// SPDX-License-Identifier: Apache-2.0
#pragma once
// The session's steps that belong to its candidate worker, its candidate queries and its commit
// records. Each does here only what every later form of it must do too, so the record stays
// consistent; the worker, the queries and the commits fill them in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

// The counter messages: reaching the limit ends the connection thread with the message.
inline constexpr std::string_view kCandidateGenerationExhausted = "candidate generation exhausted";
inline constexpr std::string_view kQueryRevisionExhausted = "query revision exhausted";
inline constexpr std::string_view kCompositionIdentityExhausted = "composition identity exhausted";
inline constexpr std::string_view kEditorIdentityExhausted = "editor identity exhausted";
inline constexpr std::string_view kCandidateRevisionExhausted = "candidate revision exhausted";

// One more of a session counter; at the maximum the connection thread ends with message.
void advance_counter(std::uint64_t& counter, std::string_view message);

// The candidate worker of the connection: started at creation, cancelled at a rebind and at
// disconnect, stopped at teardown.
std::shared_ptr<CandidateTask> start_candidate_task(InputSession& session);
void cancel_candidate_task(InputSession& session);
void stop_candidate_task(InputSession& session);

// A new candidate query for the composition (for the rows that follow a commit when association
// is set): a new list identity, a new query revision and a fresh cancel token for the engine work;
// the rows are built at once or left to the candidate worker (session/candidate_queries).
void query_candidates(InputSession& session, bool association);

// After the answer of a request has been written: the work between keys that its last query asked
// for begins, so that planning it does not delay the answer.
void look_ahead_after_answer(InputSession& session);

// The shown list starts over: nothing highlighted, not expanded, no laid-out rows.
void reset_candidate_view(InputSession& session);

// Whether a native Chinese page computed in an engine view is shown.
bool native_page_in_view_shown(const SessionComposition& session);

// The check a response goes through before the final commit it may carry is sent.
response::KeyResponse final_commit_check(InputSession& session, response::KeyResponse response);

// The composing text the session's engine shows for a language other than zh.
std::string engine_composing_text(const InputSession& session);

// Whether the inline calculator evaluates an expression at the end of text.
bool inline_calc_yields(std::string_view text);

}  // namespace tavn
