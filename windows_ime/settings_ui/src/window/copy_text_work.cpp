// SPDX-License-Identifier: Apache-2.0
#include "window/copy_text_work.h"

#include "ui/clipboard_text.h"

namespace tavn::settings_window {

// Puts a text on the clipboard and turns the outcome into a toast, the error with true or the
// action's own message with false, and registers that work for CopyText actions.
ToastResult copy_text_work(WindowHandle window, const pending::CopyText& copy) {
  const Result<void> copied = set_clipboard_text(window, copy.text);
  if (!copied) return {true, copied.error()};
  return {false, copy.done_message};
}

void install_copy_text_work() {
  register_action_work<pending::CopyText>([](const PendingAction& action, const ActionStep& step) {
    // Relies on being called only for the type it was registered under; std::get throws on another
    // alternative.
    return std::optional<ToastResult>(copy_text_work(step.window, std::get<pending::CopyText>(action)));
  });
}

}  // namespace tavn::settings_window
