// SPDX-License-Identifier: Apache-2.0
#include "session/session_trial.h"

#include <memory>

namespace tavn {

void make_trial_copy(const InputSession& session, InputSession& copy) {
  static_cast<SessionComposition&>(copy) = session;
  copy.cancel_token = std::make_shared<QueryCancelToken>();
  copy.composition_trace.reset();
  copy.trace_abandoned = true;
  copy.confirmed_commits = true;
  copy.context = session.context;
  copy.connection_id = session.connection_id;
  copy.quirk = session.quirk;
  copy.keystroke_counter = session.keystroke_counter;
  copy.in_password_field = session.in_password_field;
  copy.profile_native_mode = session.profile_native_mode;
}

}  // namespace tavn
