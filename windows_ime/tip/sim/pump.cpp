#include "sim/pump.h"

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn::sim {

PumpResult pump(EditSessions& sessions) {
  PumpResult result;
  for (;;) {
    result.sessions += sessions.run_queued();
    WindowMessage message;
    if (!peek_message(message, true)) break;
    if (message.message == kWmQuit) {
      post_quit_message(static_cast<int>(message.wparam));
      break;
    }
    // As an application's loop does: a typed key also posts its character.
    (void)translate_message(message);
    (void)dispatch_message(message);
    ++result.messages;
  }
  return result;
}

}  // namespace tavn::sim
