#pragma once
// Telling the current input session which input language was switched to.
#include "ui/ui_handle.h"

namespace tavn {

// Under the handle's lock: when a pending input language is recorded and an announcer is there,
// queues its code for the current session. Nothing otherwise, and nothing when the lock is broken.
void announce_input_language(UiHandle& ui);

}  // namespace tavn
