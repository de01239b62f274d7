// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's file dialog: the picker drawn inside the settings window, with the path field as
// an EDIT child, asked in a message loop of its own like the confirmation question. The window
// installs it when it starts and takes it away when it ends.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/file_dialog.h"
#include "uia/node_requests.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Puts an open picker into the state without waiting for an answer: what a rendered frame of an
// open dialog shows.
void open_file_picker_state(SettingsWindowState& state, const settings_platform::FileDialogRequest& request);

// Window thread, without holding the window state. None when cancelled, when the picker could not
// be shown (another window, the state held or absent, a picker or question already open) and when
// the wait ended without an answer (the window destroyed, WM_QUIT, which is posted again, or a
// failing GetMessageW). A save over an existing file is asked about first; refusing it gives none.
settings_platform::FileDialogAnswer run_file_picker(const settings_platform::FileDialogRequest& request);

// Window thread: a screen reader's request on a node of the open picker, with the path field's
// typed text taken in first as a click would. None without an open picker or with a question
// over it (the page or the question answers);
// else answer_picker_node's reply, and the window repainted after a change.
std::optional<std::intptr_t> picker_node_request(WindowHandle window, const settings_uia::NodeRequest& request);

class InWindowFilePicker : public settings_platform::FileDialog {
 public:
  settings_platform::FileDialogAnswer choose(const settings_platform::FileDialogRequest& request) override {
    return run_file_picker(request);
  }
};

// The in-window picker as the process's file dialog for the guard's life; the dialog it replaced
// comes back after.
class InstalledFilePicker {
 public:
  InstalledFilePicker() : previous_(settings_platform::set_file_dialog(std::make_shared<InWindowFilePicker>())) {}
  ~InstalledFilePicker() { (void)settings_platform::set_file_dialog(previous_); }
  InstalledFilePicker(const InstalledFilePicker&) = delete;
  InstalledFilePicker& operator=(const InstalledFilePicker&) = delete;

 private:
  std::shared_ptr<settings_platform::FileDialog> previous_;
};

}  // namespace tavn::settings_window
