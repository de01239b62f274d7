// SPDX-License-Identifier: Apache-2.0
#include "ui/translation_commands.h"

#include <utility>

#include "shared_state/event_hub.h"
#include "ui/translation_requests.h"
#include "ui/translation_window.h"

namespace tavn {

// Carries out translation commands on the one window kept in UiState. The two opening commands go
// through ensure_translation_window, which reuses that window or creates it, and both allow for a
// null result; a failed creation stores nothing, so the next command tries again. Cancelling looks
// only at a window that already exists and never creates one.
TranslationWindowState* ensure_translation_window(UiState& state) {
  if (!state.translation_window) {
    TranslationWindowEnv env = state.translation_env ? state.translation_env() : system_translation_window_env(state.store);
    state.translation_window = create_translation_window(state.ui, state.store, std::move(env));
  }
  return state.translation_window.get();
}

void open_translation_panel(UiState& state, std::optional<std::uint64_t> session,
                            const ui_command::OpenTranslationPanel& command) {
  TranslationWindowState* window = ensure_translation_window(state);
  if (window == nullptr) {
    // Only a session can be answered; the event repeats the capture number so that the request it
    // belongs to can be told.
    if (session && state.ui && state.ui->event_hub) {
      (void)state.ui->event_hub->post_session_event(*session, server_event::TranslationPanelCancel{command.capture});
    }
    return;
  }
  const WindowHandle host{command.host_window};
  // All three conditions are needed for translating without opening the panel. A capture of 0 or a
  // blank selection leaves nothing to replace, so those requests fall through to the window.
  if (command.capture != 0 && command.replace_selection && !is_blank(command.selected_text)) {
    start_direct_translation(*window, session.value_or(0), command.capture, host, command.selected_text);
    return;
  }
  // A host of 0 means there is no window to give the focus back to, which is passed on as none and
  // not as a null handle.
  const std::optional<WindowHandle> restore = command.host_window != 0 ? std::optional(host) : std::nullopt;
  open_translation_window(*window, session, command.capture, restore, command.selected_text,
                          command.replace_selection, false);
}

void cancel_translation_panel(UiState& state, std::optional<std::uint64_t> session, std::uint64_t capture) {
  TranslationWindowState* window = state.translation_window.get();
  // A cancel without a session, or from a session other than the window's, is ignored. With the
  // window on capture 7, a cancel for 5 does nothing, while 7 or 0 closes the session.
  if (window == nullptr || !session || window->target_session != session) return;
  if (capture != 0 && capture != window->target_session_id) return;
  // A shown window gives the focus back to the application it was opened over.
  close_translation_session(*window, std::nullopt, window->open);
}

void open_translation_window_alone(UiState& state, std::uint8_t mode, bool screen_capture) {
  TranslationWindowState* window = ensure_translation_window(state);
  if (window == nullptr) return;
  // No session, capture or window to restore: the user opened this one directly. Any mode other
  // than kAiWritingMode opens as translation.
  open_translation_window(*window, std::nullopt, 0, std::nullopt, "", false, mode == kAiWritingMode);
  if (screen_capture) start_screenshot_translation(*window);
}

}  // namespace tavn
