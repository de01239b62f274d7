// SPDX-License-Identifier: Apache-2.0
#pragma once
// The learning a commit hands the engine: an adoption of committed words or a choice edit of a
// final commit. While commits wait for the host's confirmation an action waits in the session's
// pending learning, so that nothing reaches the engine for text the application never took.
#include <memory>
#include <variant>
#include <vector>

#include "engine_mgr/composition_trace.h"
#include "engine_mgr/native_engine_ops.h"
#include "log/log_sink.h"
#include "session/input_session.h"

namespace tavn {

struct WordAdoption {
  std::shared_ptr<NativeEngine> engine;
  CommitTokenHandle token;
};

struct ChoiceEdit {
  std::shared_ptr<NativeEngine> engine;
  CompositionTraceRef trace;
  ProspectiveChoiceHandle choice;
};

struct LearningAction {
  std::variant<WordAdoption, ChoiceEdit> learning;
};

// The session may learn from what it commits: native mode, learning on, not incognito, and
// neither the host nor a password field forbids it.
bool learning_allowed(const SessionComposition& session);

// Hands the action to its engine and releases it; what the engine answers is not looked at. An
// action some other holder already ran does nothing.
void run_learning_action(std::shared_ptr<LearningAction> action);

// Runs the action at once, or keeps it in pending learning while commits wait for the host.
void hand_over_learning(SessionComposition& session, std::shared_ptr<LearningAction> action);

// Where the session's learning preparation reports its failures: its engine's log, else the
// service's.
LogSink& learning_log(const SessionComposition& session);

// What the next stamped response carries for the host to confirm; the session keeps none.
std::vector<std::shared_ptr<LearningAction>> take_pending_learning(SessionComposition& session);

}  // namespace tavn
