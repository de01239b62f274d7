// SPDX-License-Identifier: Apache-2.0
#include <string>
#include <utility>

#include "ipc/messages.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "shared_state/event_hub.h"
#include "ui/translation_requests.h"
#include "ui/translation_results.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

// Opens the window for one request and closes it again, holding the link to the session that asked
// for it. Opening first closes whatever was active, then resets the state, fills the input, lays
// out and shows the window, and may start a translation. Closing stops the timer and voice input,
// hides the window, hands the foreground back if wanted and tells the session the outcome. Both
// paths advance the generations and drop the stored result.
constexpr std::uint32_t kShowInPlace = kSwpShowWindow | kSwpNoActivate | kSwpNoZOrder | kSwpNoMove | kSwpNoSize;

void enable(const TranslationWindowState& state, TranslationControl kind, bool on) {
  (void)enable_window(translation_child(state, kind), on);
}

// What the controls may do for the initial text.
void fill_input(TranslationWindowState& state, std::string_view text) {
  // Setting the text makes the edit report a change; the flag is up for that time so the change
  // can be told from typing.
  state.programmatic_edit = true;
  state.status.clear();
  state.status_is_error = false;
  state.hovered_child.reset();
  state.recents_selected.reset();
  state.recents_hover.reset();
  clear_translation_result(state);
  set_window_text_utf8(state.input, text);
  const bool has_text = !is_blank(text);
  // clear_translation_result set the buttons by the old input, so they are set again here for the
  // new text.
  enable(state, TranslationControl::insert, false);
  enable(state, TranslationControl::copy, has_text);
  enable(state, TranslationControl::translate, has_text);
  enable(state, TranslationControl::ai_run, has_text);
  state.programmatic_edit = false;
}

void tell_session(const TranslationWindowState& state, std::uint64_t connection, std::uint64_t capture,
                  std::optional<std::string> outcome) {
  if (!state.ui || !state.ui->event_hub) return;
  // Even an empty string counts as a commit; only an absent outcome is reported as a cancel.
  if (outcome) {
    (void)state.ui->event_hub->post_session_event(
        connection, server_event::TranslationPanelCommit{capture, std::move(*outcome)});
  } else {
    (void)state.ui->event_hub->post_session_event(connection, server_event::TranslationPanelCancel{capture});
  }
}

}  // namespace

void open_translation_window(TranslationWindowState& state, std::optional<std::uint64_t> target_session,
                             std::uint64_t session_id, std::optional<WindowHandle> restore_window,
                             std::string_view text, bool replace_selection, bool ai_mode) {
  // Must come before the fields below are overwritten, because closing reads the old target and
  // restore window. The earlier session is told of a cancel, and focus goes back only if the
  // window was open.
  if (state.open || state.direct) close_translation_session(state, std::nullopt, state.open);

  state.target_session = target_session;
  state.target_session_id = session_id;
  state.session_id = session_id;
  state.restore_window = restore_window;
  // Makes the next layout place the window at the caret again instead of keeping its last
  // position.
  state.placed = false;
  state.ai_mode = ai_mode;
  state.input_mode = TranslationInputMode::text;
  reload_translation_recents(state);
  state.replace_selection = replace_selection;
  state.bound = true;
  state.capture_phase = 2;
  ++state.open_serial;
  advance_generations(state);
  state.auto_translate_armed = false;
  state.result.reset();

  // The application went away while its request travelled: nothing to work for.
  if (target_session && restore_window && !is_window(*restore_window)) {
    // The target fields are already set, so the session still gets its cancel; focus is not
    // restored because that window no longer exists.
    close_translation_session(state, std::nullopt, false);
    return;
  }

  fill_input(state, text);
  state.open = true;
  // This also runs the layout, which sizes and places the window; the show call after it neither
  // moves nor sizes.
  update_accessible_names(state);

  (void)set_window_pos(state.hwnd, ZPlace::Keep, 0, 0, 0, 0, kShowInPlace);
  (void)set_foreground_window(state.hwnd);
  (void)set_focus(state.input);

  // Comes last, when the window is laid out and visible; AI mode and blank text wait for the user.
  if (!state.ai_mode && !is_blank(text)) run_translation(state);
}

void close_translation_session(TranslationWindowState& state, std::optional<std::string> outcome, bool restore_focus) {
  state.auto_translate_armed = false;
  (void)kill_timer(state.hwnd, kAutoTranslateTimer);
  if (state.voice) cancel_voice_input(state);

  // Taken out of the state at once, so a second close finds no target and sends no second event.
  const std::optional<std::uint64_t> target = std::exchange(state.target_session, std::nullopt);
  const std::uint64_t capture = std::exchange(state.target_session_id, 0);
  state.bound = false;
  state.capture_phase = 2;
  advance_generations(state);
  state.result.reset();
  state.open = false;
  state.direct = false;

  (void)show_window(state.hwnd, kSwHide);
  if (restore_focus && state.restore_window && is_window(*state.restore_window)) {
    // A child window cannot be brought to the foreground, so its root is used.
    if (const std::optional<WindowHandle> root = get_root(*state.restore_window)) (void)set_foreground_window(*root);
  }
  // Told only after the window is hidden and the foreground request made, so a commit does not
  // precede the return to the application.
  if (target) tell_session(state, *target, capture, std::move(outcome));
}

}  // namespace tavn
