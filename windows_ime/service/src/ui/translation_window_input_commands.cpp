// SPDX-License-Identifier: Apache-2.0
// The translation window's commands: WM_COMMAND by control id, the input's changes and the
// auto-translate timer, and the buttons that act on the input, the modes and the recents.
#include <string>
#include <vector>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "store/translation_recents_file.h"
#include "ui/clipboard_text.h"
#include "ui/settings_launch.h"
#include "ui/translation_requests.h"
#include "ui/translation_results.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

bool layout_places(const TranslationWindowState& state, TranslationControl kind) {
  if (!state.layout) return false;
  for (const TranslationEntry& entry : state.layout->entries) {
    if (entry.kind == kind) return true;
  }
  return false;
}

void on_button(TranslationWindowState& state, std::uintptr_t id) {
  if (id >= kIdFirstAiAction && id < kIdFirstAiAction + kTranslationAiActionCount) {
    select_ai_action(state, id - kIdFirstAiAction);
    return;
  }
  if (id >= kIdFirstInputMode && id < kIdFirstInputMode + 3) {
    set_input_mode(state, static_cast<TranslationInputMode>(id - kIdFirstInputMode));
    return;
  }
  switch (id) {
    case kIdClose:
      close_translation_session(state, std::nullopt, true);
      break;
    case kIdTabTranslate:
      set_ai_mode(state, false);
      break;
    case kIdTabAi:
      set_ai_mode(state, true);
      break;
    case kIdSwap:
      swap_languages(state);
      break;
    case kIdTranslate:
      run_translation(state);
      break;
    case kIdClearInput:
      clear_input_text(state);
      break;
    case kIdMic:
      toggle_voice_input(state);
      break;
    case kIdScreenshot:
      start_screenshot_translation(state);
      break;
    case kIdAiRun:
      if (state.ai_action < kTranslationAiActionCount) run_ai_action(state, state.ai_action);
      break;
    case kIdSignIn:
      start_settings_page({"--page", "account"});
      break;
    case kIdCopy:
      copy_translation(state);
      break;
    case kIdInsert:
      insert_translation(state);
      break;
    case kIdClearRecents:
      clear_recents(state);
      break;
    case kIdCancelClear:
      cancel_clear_recents(state);
      break;
    default:
      break;
  }
}

}  // namespace

void set_window_text_utf8(WindowHandle window, std::string_view text) {
  const std::string owned(text);
  (void)send_message(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(owned.c_str()));
}

void enable_by_input(TranslationWindowState& state, bool copy, bool translate_and_run) {
  const bool has_input = !is_blank(window_text(state.input));
  if (copy) (void)enable_window(translation_child(state, TranslationControl::copy), has_input);
  if (translate_and_run) {
    (void)enable_window(translation_child(state, TranslationControl::translate), has_input);
    (void)enable_window(translation_child(state, TranslationControl::ai_run), has_input);
  }
}

void disarm_auto_translate(TranslationWindowState& state) {
  state.auto_translate_armed = false;
  (void)kill_timer(state.hwnd, kAutoTranslateTimer);
}

void on_translation_command(TranslationWindowState& state, std::uintptr_t id, std::uint32_t code) {
  if (id == kIdSourceLanguage || id == kIdTargetLanguage) {
    if (code == kBnClicked) open_language_menu(state, id == kIdSourceLanguage);
    return;
  }
  if (id == kIdInput) {
    if (code == kEnSetFocus || code == kEnKillFocus) invalidate_input_box(state);
    if (code == kEnChange) on_input_changed(state);
    return;
  }
  if (code == kBnClicked) on_button(state, id);
}

void on_input_changed(TranslationWindowState& state) {
  if (state.programmatic_edit || !state.open) return;
  const bool clear_placed = layout_places(state, TranslationControl::clear_input);
  const bool had_result_text = !window_text(state.result_view).empty();

  update_input_font(state);
  if (state.capture_phase == 1) state.capture_phase = 2;
  advance_generations(state);
  state.auto_translate_armed = false;
  state.result.reset();
  clear_translation_result(state);
  set_translation_status(state, "", false);

  const bool has_input = !window_text(state.input).empty();
  if (clear_placed != has_input || (had_result_text && state.ai_mode)) {
    refresh_translation_layout(state);
    (void)invalidate_rect(state.input, std::nullopt, true);
  }
  if (!state.ai_mode && set_timer(state.hwnd, kAutoTranslateTimer, kAutoTranslateDelayMs)) {
    state.auto_translate_armed = state.bound;
  }
}

void on_auto_translate_timer(TranslationWindowState& state) {
  (void)kill_timer(state.hwnd, kAutoTranslateTimer);
  const bool armed = state.auto_translate_armed;
  state.auto_translate_armed = false;
  if (!armed || !state.open || state.ai_mode) return;
  if (!is_blank(window_text(state.input))) run_translation(state);
}

void insert_translation(TranslationWindowState& state) {
  if (state.target_session_id == 0 || !state.result) return;
  close_translation_session(state, *state.result, true);
}

void copy_translation(TranslationWindowState& state) {
  const std::string text = state.result ? *state.result : window_text(state.input);
  if (is_blank(text)) return;
  if (set_clipboard_text(state.hwnd, text)) set_translation_status(state, translation_ui_text(state, "msg.copied"), false);
}

void clear_input_text(TranslationWindowState& state) {
  set_window_text_utf8(state.input, "");
  (void)set_focus(state.input);
}

void swap_languages(TranslationWindowState& state) {
  state.programmatic_edit = true;
  const std::uint64_t old_source = state.source_choice;
  state.source_choice = state.target_choice + 1;
  state.target_choice = old_source == 0 ? 0 : old_source - 1;
  update_accessible_names(state);
  const std::string result_text = window_text(state.result_view);
  if (!is_blank(result_text)) {
    set_window_text_utf8(state.input, result_text);
    set_window_text_utf8(state.result_view, "");
  }
  state.programmatic_edit = false;
  on_input_changed(state);
}

void set_ai_mode(TranslationWindowState& state, bool ai) {
  if (state.ai_mode == ai) return;
  disarm_auto_translate(state);
  cancel_voice_input(state);
  state.ai_mode = ai;
  on_input_changed(state);
  update_accessible_names(state);
}

void set_input_mode(TranslationWindowState& state, TranslationInputMode mode) {
  if (state.input_mode == mode) return;
  if (state.voice) {
    cancel_voice_input(state);
    // The cancelled recognition still ends with what it heard; its generation is left behind so
    // that text is dropped.
    advance_generations(state);
  }
  state.input_mode = mode;
  update_accessible_names(state);
}

void select_ai_action(TranslationWindowState& state, std::uint64_t index) {
  if (index >= kTranslationAiActionCount || index == state.ai_action) return;
  state.ai_action = index;
  if (state.layout) state.layout->ai_action = static_cast<std::uint8_t>(index);
  for (std::uint64_t i = 0; i < kTranslationAiActionCount; ++i) {
    (void)invalidate_rect(translation_child(state, TranslationControl::ai_action, i), std::nullopt, false);
  }
}

void clear_recents(TranslationWindowState& state) {
  if (!state.confirm_clear_recents) {
    state.confirm_clear_recents = true;
    refresh_translation_layout(state);
    (void)set_focus(translation_child(state, TranslationControl::cancel_clear));
    return;
  }
  const Result<void> removed = remove_translate_recents(window_data_dir(state));
  if (!removed) {
    set_translation_status(state, removed.error(), true);
    return;
  }
  reload_translation_recents(state);
  update_accessible_names(state);
  (void)set_focus(state.input);
}

void cancel_clear_recents(TranslationWindowState& state) {
  state.confirm_clear_recents = false;
  refresh_translation_layout(state);
  (void)set_focus(translation_child(state, TranslationControl::clear_recents));
}

}  // namespace tavn
