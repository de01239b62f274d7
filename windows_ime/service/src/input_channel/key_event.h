// SPDX-License-Identifier: Apache-2.0
#pragma once
// One KeyEvent of the input channel, from the host's quirk to the answer: keys eaten whatever
// happens, keys that belong to the application, the host's text before the caret, the Shift tap,
// keys held back while the engine, a page or a commit confirmation is awaited, the Enter release,
// the punctuation shortcut, the tool panel's keys and the composition.
#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

Response handle_key_event(InputSession& session, const request::KeyEvent& key);

}  // namespace tavn
