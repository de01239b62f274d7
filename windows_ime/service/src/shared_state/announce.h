// SPDX-License-Identifier: Apache-2.0
#pragma once
// Telling the current input session which input language was switched to.
#include "shared_state/ui_handle.h"

namespace tavn {

// Under the handle's lock: when a pending input language is recorded and an announcer is there,
// queues its code for the current session. Nothing otherwise, and nothing when the lock is broken.
void announce_input_language(UiHandle& ui);

class EventHub;

// A status-bar language activation that waited for its session: when that session is the focused
// one, ActivateLang with the language's code goes to it.
void deliver_pending_activation(UiHandle& ui, EventHub& hub);

}  // namespace tavn
