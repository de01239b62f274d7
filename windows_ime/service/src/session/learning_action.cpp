// SPDX-License-Identifier: Apache-2.0
#include "session/learning_action.h"

#include <utility>

#include "log/service_log.h"

namespace tavn {
namespace {

void run(WordAdoption& adoption) {
  if (!adoption.engine || !adoption.token) return;
  (void)engine_accept_commit_token(*adoption.engine, adoption.token);
}

void run(ChoiceEdit& edit) {
  if (!edit.engine || !edit.trace || !edit.choice) return;
  (void)engine_accept_choice(*edit.engine, *edit.trace, edit.choice);
}

}  // namespace

bool learning_allowed(const SessionComposition& session) {
  return session.native_mode && session.settings->learning_enabled && !session.settings->incognito &&
         !session.no_learning_copy && !session.password_copy;
}

void run_learning_action(std::shared_ptr<LearningAction> action) {
  if (!action) return;
  std::visit([](auto& learning) { run(learning); }, action->learning);
  // Whatever the engine did not take goes with the action.
  action->learning = WordAdoption{};
}

void hand_over_learning(SessionComposition& session, std::shared_ptr<LearningAction> action) {
  if (session.confirmed_commits) {
    session.pending_learning.push_back(std::move(action));
  } else {
    run_learning_action(std::move(action));
  }
}

LogSink& learning_log(const SessionComposition& session) {
  static ServiceLogSink service;
  return session.engine ? engine_log(*session.engine) : service;
}

std::vector<std::shared_ptr<LearningAction>> take_pending_learning(SessionComposition& session) {
  return std::exchange(session.pending_learning, {});
}

}  // namespace tavn
