// SPDX-License-Identifier: Apache-2.0
// The application's own message loop around the framework: what the key event sink lets through
// (every key in pump(), which has no framework) meets the accelerator table before
// TranslateMessage, in the message as peek_message gave it, after the WH_GETMESSAGE hooks.
#include "platform/window_system/window_types.h"
#include "sim/accelerators.h"
#include "sim/host.h"

namespace tavn::sim {

PumpResult SimHost::pump() {
  return sim::pump(*sessions_, [this](const WindowMessage& message) {
    const std::optional<std::uint16_t> command = accelerator_for(message);
    if (command) send_accelerator_command(message.window, *command);
    return !command;
  });
}

std::optional<std::uint16_t> SimHost::accelerator_for(const WindowMessage& message) const {
  // The table is the sim's application's: a window of a class the test registered has none.
  if (!windows_.is_own_window(message.window)) return std::nullopt;
  return accelerator_command(message);
}

void SimHost::send_accelerator_command(WindowHandle window, std::uint16_t command) {
  (void)send_message(window, kWmCommand, accelerator_command_wparam(command), 0);
}

}  // namespace tavn::sim
