#pragma once
// The host's answers to the three waits a session announces on the event channel: the engine
// that became ready (EngineReady), the page the candidate worker published (CandidatesReady), and
// the keys held back while a commit was unconfirmed (InputReady). Each counts only for the
// binding generation it was announced with.
#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

Response handle_refresh_engine(InputSession& session, const request::RefreshEngine& refresh);
Response handle_refresh_candidates(InputSession& session, const request::RefreshCandidates& refresh);
Response handle_resume_input(InputSession& session, const request::ResumeInput& resume);

}  // namespace tavn
