// SPDX-License-Identifier: Apache-2.0
#include "window/close_after_update.h"

#include <algorithm>

#include "window/job_results.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

bool holds_typed_text(const SettingsWindowState& state) {
  return std::ranges::any_of(state.text_values, [](const auto& entry) { return !entry.second.empty(); });
}

bool translation_idle(const SettingsWindowState& state) {
  const settings_model::PageData& data = state.page_data;
  return !state.open_document && !state.translation_image && data.translate_lines.empty() && !data.translating;
}

bool capture_idle(const settings_model::PageData& data) { return !data.capture_result && !data.capture_busy; }

}  // namespace

bool can_close_after_update(const SettingsWindowState& state) {
  if (current_page_id(state) != "about") return false;
  if (state.active_sheet || state.confirm_dialog || !state.pending_actions.empty()) return false;
  if (holds_typed_text(state) || !translation_idle(state) || !capture_idle(state.page_data)) return false;
  if (!state.page_data.pairing_code.empty() || !state.pending_batch_ocr_files.empty()) return false;
  if (state.pending_sign_in_action || state.edited_phrase_id) return false;
  return jobs_settled();
}

}  // namespace tavn::settings_window
