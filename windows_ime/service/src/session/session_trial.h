// SPDX-License-Identifier: Apache-2.0
#pragma once
// A key tried on a copy of the session, to learn what it would do: the copy has its own query
// cancel token and no composition trace, so the live query and the engine's choice records are
// left alone; everything it does is dropped with it.
#include <utility>

#include "session/input_session.h"

namespace tavn {

void make_trial_copy(const InputSession& session, InputSession& copy);

template <class Step>
auto on_trial_copy(const InputSession& session, Step step) {
  InputSession copy;
  make_trial_copy(session, copy);
  return step(copy);
}

}  // namespace tavn
