// SPDX-License-Identifier: Apache-2.0
#include "sim/pump.h"

#include "platform/window_system/window_types.h"
#include "sim/key_offers.h"

namespace tavn::sim {

PumpResult pump(EditSessions& sessions) { return pump(sessions, KeyGate{}); }

PumpResult pump(EditSessions& sessions, const KeyGate& keys) {
  PumpResult result;
  for (;;) {
    result.sessions += sessions.run_queued();
    WindowMessage message;
    if (!peek_message(message, true)) break;
    if (message.message == kWmQuit) {
      post_quit_message(static_cast<int>(message.wparam));
      break;
    }
    ++result.messages;
    // Taken from the queue first: the key's time and key state are the thread's while it is
    // offered.
    if (keys && is_key_message(message.message) && !keys(message)) continue;
    // As an application's loop does: a typed key also posts its character.
    (void)translate_message(message);
    (void)dispatch_message(message);
  }
  return result;
}

}  // namespace tavn::sim
