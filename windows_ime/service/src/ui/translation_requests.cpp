// SPDX-License-Identifier: Apache-2.0
// How the translation window starts its requests: a translation of its input, a screenshot whose
// recognised text fills the input, and the direct translation that never shows the window. The
// workers answer with posted messages (translation_results.cpp).
#include <string>
#include <utility>

#include "log/log_sink.h"
#include "ocr/capture_ocr.h"
#include "ocr/translation_request.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "shared_state/event_hub.h"
#include "shared_state/popup.h"
#include "store/settings_store.h"
#include "store/translation_recents_file.h"
#include "ui/translation_requests.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Code points, not bytes: the limit is the user's characters.
std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U) ++count;
  }
  return count;
}

bool wants_result(const TranslationWindowState& state, std::uint64_t connection, std::uint64_t capture) {
  return state.ui && state.ui->event_hub && state.ui->event_hub->register_event_target(connection, capture);
}

void capture_not_started(TranslationWindowState& state, std::uint64_t serial, std::uint64_t stamp) {
  if (state.capture_phase != 0 || state.capture_serial != serial || state.capture_stamp != stamp) return;
  const bool still_bound = state.bound && state.open_serial == serial && state.capture_generation == stamp;
  state.capture_phase = still_bound ? 1 : 2;
  if (!state.open) return;
  show_window_again(state);
  if (state.capture_phase == 1 && state.capture_serial == serial && state.capture_stamp == stamp) state.capture_phase = 2;
  if (state.bound && state.open_serial == serial && state.capture_generation == stamp) {
    set_translation_status(state, translation_ui_text(state, "msg.network"), true);
  }
}

}  // namespace

bool start_window_worker(TranslationWindowState& state, std::string_view name, std::function<void()> body) {
  return state.env.start_thread && state.env.start_thread(std::string(name), std::move(body));
}

std::filesystem::path window_data_dir(const TranslationWindowState& state) {
  return state.app->settings_path.parent_path();
}

std::optional<std::string> window_account_token(const TranslationWindowState& state) {
  return state.env.account_token ? state.env.account_token() : std::nullopt;
}

void show_window_notice(TranslationWindowState& state, std::string_view key, std::uint64_t seconds) {
  if (state.ui) show_timed_notice(state.ui, translation_ui_text(state, key), seconds);
}

void begin_window_request(TranslationWindowState& state, std::string_view status_key) {
  if (state.capture_phase == 1) state.capture_phase = 2;
  advance_generations(state);
  disarm_auto_translate(state);
  state.result.reset();
  clear_translation_result(state);
  (void)enable_window(translation_child(state, TranslationControl::translate), false);
  (void)enable_window(translation_child(state, TranslationControl::ai_run), false);
  set_translation_status(state, translation_ui_text(state, status_key), false);
}

void show_window_again(TranslationWindowState& state) {
  (void)set_window_pos(state.hwnd, ZPlace::Keep, 0, 0, 0, 0,
                       kSwpShowWindow | kSwpNoActivate | kSwpNoZOrder | kSwpNoMove | kSwpNoSize);
  (void)set_foreground_window(state.hwnd);
  (void)set_focus(state.input);
}

void run_translation(TranslationWindowState& state) {
  disarm_auto_translate(state);
  const std::string text = window_text(state.input);
  if (is_blank(text)) {
    set_translation_status(state, translation_ui_text(state, "msg.ai_input_empty"), true);
    return;
  }
  if (state.source_choice >= kSourceChoiceCount || state.target_choice >= kTargetChoiceCount) return;
  TranslationRequestJob job;
  job.source_language =
      state.source_choice == 0 ? "auto" : std::string(kTranslationLanguages[state.source_choice - 1].request_code);
  job.target_language = std::string(kTranslationLanguages[state.target_choice].request_code);

  begin_window_request(state, "item.tr.translating");
  job.api_base = current_settings(*state.app)->api_base_url;
  job.token = window_account_token(state);
  job.text = text;
  job.source_text = text;
  job.owner = request_owner(state);
  job.generation = state.request_generation;
  job.window = state.hwnd;
  job.agent = state.env.agent ? state.env.agent() : nullptr;
  if (start_window_worker(state, kTranslationPreviewThread,
                   [job = std::move(job)]() mutable { run_translation_request(std::move(job)); })) {
    return;
  }
  if (state.direct) {
    show_window_notice(state, "msg.network", 3);
    close_translation_session(state, std::nullopt, false);
    return;
  }
  enable_by_input(state, false, true);
  set_translation_status(state, translation_ui_text(state, "msg.network"), true);
}

void start_screenshot_translation(TranslationWindowState& state) {
  if (!state.open) return;
  disarm_auto_translate(state);
  clear_translation_result(state);
  CaptureOcrJob job;
  job.language_code = ocr_language_code(state);

  advance_generations(state);
  state.result.reset();
  state.capture_phase = 0;
  state.capture_serial = state.open_serial;
  state.capture_stamp = state.capture_generation;
  (void)show_window(state.hwnd, kSwHide);
  set_translation_status(state, translation_ui_text(state, "msg.tr.recognizing"), false);

  job.api_base = current_settings(*state.app)->api_base_url;
  job.token = window_account_token(state);
  job.owner = state.open_serial;
  job.generation = state.capture_generation;
  job.window = state.hwnd;
  job.agent = state.env.agent ? state.env.agent() : nullptr;
  const std::uint64_t serial = state.capture_serial;
  const std::uint64_t stamp = state.capture_stamp;
  const std::shared_ptr<ScreenOcr> ocr = state.env.screen_ocr;
  const bool started =
      ocr && start_window_worker(state, kTranslationOcrThread, [ocr, job = std::move(job)]() mutable {
        capture_ocr(*ocr, std::move(job));
      });
  if (!started) capture_not_started(state, serial, stamp);
}

void reload_translation_recents(TranslationWindowState& state) {
  state.confirm_clear_recents = false;
  state.recents_selected.reset();
  state.recents_hover.reset();
  state.recents_scroll = 0.0F;
  Result<std::vector<Recent>> recents =
      translate_recents_load(window_data_dir(state) / kRecentsFileName);
  if (!recents) {
    ui_log().write(LogLevel::Warn, recents.error());
    state.recents.clear();
    return;
  }
  state.recents = std::move(*recents);
}

void start_direct_translation(TranslationWindowState& state, std::uint64_t target_session, std::uint64_t capture,
                              WindowHandle restore_window, std::string_view selected_text) {
  if (state.open || state.direct) close_translation_session(state, std::nullopt, false);
  state.target_session = target_session;
  state.target_session_id = capture;
  state.session_id = capture;
  state.restore_window = restore_window;
  state.bound = true;
  state.capture_phase = 2;
  ++state.open_serial;
  advance_generations(state);
  disarm_auto_translate(state);
  state.result.reset();

  if (!is_window(restore_window) || !wants_result(state, target_session, capture)) {
    close_translation_session(state, std::nullopt, false);
    return;
  }
  if (character_count(trim_white_space(selected_text)) > kDirectTranslationLimit) {
    show_window_notice(state, "msg.tr.selection_too_long", 3);
    close_translation_session(state, std::nullopt, false);
    return;
  }
  state.direct = true;
  state.ai_mode = false;
  state.programmatic_edit = true;
  set_window_text_utf8(state.input, selected_text);
  set_window_text_utf8(state.result_view, "");
  state.programmatic_edit = false;
  show_window_notice(state, "item.tr.translating", 2);
  run_translation(state);
}

}  // namespace tavn
