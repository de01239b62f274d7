// SPDX-License-Identifier: Apache-2.0
// The workers' answers taken into the translation window: a translation or AI result, a
// recognised text, the end of a screenshot capture and a voice input's current text. Each is
// dropped once its owner or generation is no longer the window's.
#include <string>

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_geometry.h"
#include "shared_state/event_hub.h"
#include "ui/translation_recents_save.h"
#include "ui/translation_results.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

bool target_still_waits(const TranslationWindowState& state) {
  return state.target_session && state.ui && state.ui->event_hub &&
         state.ui->event_hub->register_event_target(*state.target_session, state.target_session_id);
}

// Direct translation: the selection is replaced, or the user hears why not; the session ends.
void finish_direct(TranslationWindowState& state, const TranslationResultMsg& message) {
  if (!target_still_waits(state)) {
    close_translation_session(state, std::nullopt, false);
    return;
  }
  if (message.outcome_is_catalog_key) {
    show_window_notice(state, message.outcome, 3);
    close_translation_session(state, std::nullopt, false);
    return;
  }
  if (is_blank(message.outcome)) {
    show_window_notice(state, "msg.ai_input_empty", 3);
    close_translation_session(state, std::nullopt, false);
    return;
  }
  save_translate_recents(state, message.source_text, message.outcome, message.engine);
  close_translation_session(state, message.outcome, false);
}

void show_result(TranslationWindowState& state, const TranslationResultMsg& message) {
  (void)store_result_if_current(state, message.owner, message.generation, message.outcome);
  const std::string shown = state.result.value_or("");
  set_window_text_utf8(state.result_view, shown);
  layout_result_text(state);
  (void)enable_window(translation_child(state, TranslationControl::insert),
                      !shown.empty() && state.target_session_id != 0);
  (void)enable_window(translation_child(state, TranslationControl::copy),
                      !shown.empty() || !is_blank(window_text(state.input)));
  set_translation_status(state, "", false);
  update_result_accessible_name(state);
  if (state.ai_mode) {
    refresh_translation_layout(state);
  } else if (!shown.empty()) {
    save_translate_recents(state, message.source_text, shown, message.engine);
  }
}

// The voice session whose answer this is, if it is the running one.
bool is_voice_of(const TranslationWindowState& state, std::uint64_t serial, std::uint64_t generation) {
  return state.voice && state.voice->serial == serial && state.voice->generation == generation;
}

}  // namespace

bool store_result_if_current(TranslationWindowState& state, std::uint64_t owner, std::uint64_t generation,
                             const std::string& text) {
  if (!state.bound || owner != request_owner(state) || generation != state.request_generation) return false;
  if (is_blank(text)) {
    state.result.reset();
  } else {
    state.result = text;
  }
  return true;
}

void on_translation_result(TranslationWindowState& state, const TranslationResultMsg& message) {
  if (!state.open && !state.direct) return;
  if (message.owner != request_owner(state) || message.generation != state.request_generation) return;
  if (state.direct) {
    finish_direct(state, message);
    return;
  }
  enable_by_input(state, false, true);
  if (message.outcome_is_catalog_key) {
    set_translation_status(state, translation_ui_text(state, message.outcome), true);
    return;
  }
  show_result(state, message);
}

void on_recognized_text(TranslationWindowState& state, const CaptureOcrResultMsg& message) {
  if (is_voice_of(state, message.owner, message.generation)) {
    const TranslationVoice ended = std::move(*state.voice);
    state.voice.reset();
    if (ended.stop) ended.stop->store(true);
    refresh_translation_layout(state);
  }
  if (!state.open) return;
  if (state.capture_phase == 1 && state.capture_serial == message.owner && state.capture_stamp == message.generation) {
    state.capture_phase = 2;
  }
  if (!state.bound || message.owner != state.open_serial || message.generation != state.capture_generation) return;
  const std::string text = message.text.value_or("");
  switch (static_cast<CaptureOcrKind>(message.kind)) {
    case CaptureOcrKind::Cancelled:
      set_translation_status(state, "", false);
      break;
    case CaptureOcrKind::Error:
      set_translation_status(state, text, true);
      break;
    case CaptureOcrKind::Text:
      if (is_blank(text)) {
        set_translation_status(state, translation_ui_text(state, "msg.ai_input_empty"), true);
        break;
      }
      state.programmatic_edit = true;
      set_window_text_utf8(state.input, text);
      state.programmatic_edit = false;
      on_input_changed(state);
      break;
  }
}

void on_capture_done(TranslationWindowState& state, const CaptureFinishedMsg& message) {
  if (state.capture_phase != 0 || message.owner != state.capture_serial || message.generation != state.capture_stamp) {
    return;
  }
  const bool still_bound =
      state.bound && message.owner == state.open_serial && message.generation == state.capture_generation;
  state.capture_phase = still_bound ? 1 : 2;
  state.capture_serial = message.owner;
  state.capture_stamp = message.generation;
  if (state.open) show_window_again(state);
}

void on_partial_text(TranslationWindowState& state, const PartialTextMsg& message) {
  if (!state.open || !is_voice_of(state, message.owner, message.generation)) return;
  if (message.text.empty() || message.text == window_text(state.input)) return;
  set_window_text_utf8(state.input, message.text);  // its EN_CHANGE restarts the debounce
  state.programmatic_edit = false;
  update_input_font(state);
  if (!is_blank(message.text)) (void)enable_window(translation_child(state, TranslationControl::copy), true);
}

}  // namespace tavn
