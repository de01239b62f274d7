// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's answers to the three waits a session announces on the event channel: the engine
// that became ready (EngineReady), the page the candidate worker published (CandidatesReady), and
// the keys held back while a commit was unconfirmed (InputReady). Each counts only for the
// binding generation it was announced with, and only while the session owns the events, unless
// it holds keys back: those are answered whoever owns the events, so that no typed key is lost to
// a change of owner.
#include <memory>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

Response handle_refresh_engine(InputSession& session, const request::RefreshEngine& refresh);
// A page the candidate worker published for the session, taken in: the held keys replayed on it
// (after the notice of a failed query), or, for a page of another query, the current state with
// the session's own query started.
Response take_in_published_page(InputSession& session, std::shared_ptr<SessionComposition> page);
Response handle_refresh_candidates(InputSession& session, const request::RefreshCandidates& refresh);
Response handle_resume_input(InputSession& session, const request::ResumeInput& resume);

}  // namespace tavn
