// SPDX-License-Identifier: Apache-2.0
#pragma once
// How input changes an open confirmation dialog. Only a pending dialog changes; the waiting loop
// of run_confirm_dialog ends as soon as the result is set. Each rule answers whether the record
// changed, so that the window knows to repaint.
#include <cstdint>

#include "window/confirm_dialog.h"

namespace tavn::settings_window {

// Tab, Left and Right switch the focused button; Enter and Space answer with it; Esc answers
// Cancel. Any other key changes nothing (the window swallows it all the same).
bool answer_key(ConfirmDialog& dialog, std::uint32_t virtual_key);

// Closing the window refuses.
bool answer_close(ConfirmDialog& dialog);

// A press on a button (kNoDialogButton: elsewhere) makes it pressed and focused.
bool press_dialog_button(ConfirmDialog& dialog, std::uint8_t under);

// Every release clears the pressed button; one over the button that was pressed answers with it.
// True when a button had been pressed.
bool release_dialog_button(ConfirmDialog& dialog, std::uint8_t under);

// The pointer over a button, or kNoDialogButton over neither or once it left the window.
bool hover_dialog(ConfirmDialog& dialog, std::uint8_t under);

// A screen reader's request about one button of the dialog with that id: operation 0 invokes it
// (focus and answer), 1 focuses it, 2 asks whether it has the focus (value 3 when so, else 1).
// Not answered for another dialog, an answered one or an unknown operation.
enum class DialogOperation : std::uint64_t { Invoke = 0, Focus = 1, Query = 2 };
struct DialogRequestAnswer {
  bool answered = false;
  std::intptr_t value = 0;
  friend bool operator==(const DialogRequestAnswer&, const DialogRequestAnswer&) = default;
};
DialogRequestAnswer answer_button_request(ConfirmDialog& dialog, std::uint64_t id, std::uint64_t operation,
                                          std::uint8_t button);

}  // namespace tavn::settings_window
