// SPDX-License-Identifier: Apache-2.0
#include "window/navigation_targets.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "control/control_reply.h"
#include "log/service_log.h"
#include "model/navigation_target.h"
#include "model/page_names.h"
#include "model/sheets.h"
#include "phrase/phrase_file.h"
#include "settings_file/data_file_paths.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "window/activation.h"
#include "window/job_starters.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/recording_actions.h"
#include "window/resend_countdown.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

using settings_model::SheetKind;

constexpr std::string_view kEditText = "ux.txt.phrase_edit_text";
constexpr std::string_view kEditCode = "ux.txt.phrase_edit_code";
constexpr std::string_view kCloseRow = "sheet.close";

// The phrases file's warnings go to the settings program's log.
ServiceLogSink navigation_log;

bool has_page(const SettingsWindowState& state, std::string_view id) {
  return std::ranges::find(state.page_models, id, &settings_model::SettingsPage::id) != state.page_models.end();
}

// The text field a sheet gives the focus first; the others focus their close button.
std::string_view first_focus(SheetKind kind) {
  switch (kind) {
    case SheetKind::PhraseAdd: return "ux.txt.phrase_text";
    case SheetKind::PhraseEdit: return kEditText;
    case SheetKind::DeviceName: return "ux.txt.device_name";
    case SheetKind::Login: return "ux.txt.login_phone";
    default: return kCloseRow;
  }
}

// The window asks the service once, on its own thread and bounded by the window thread's wait;
// a failed request leaves no status behind, so the page stays only as the configuration offers it.
void ask_offline_status(SettingsWindowState& state) {
  auto reply = settings_control::control_request_job(settings_control::job_route(), control_action::OfflineStatus{false},
                                                     settings_link::ReplyWait::window_thread);
  state.page_data.offline_status = reply ? std::move(reply->offline) : std::nullopt;
  refresh_page(state);
}

void open_phrase_target(SettingsWindowState& state, std::string_view id) {
  open_settings_target(state, "phrase");
  const PhraseTable phrases = read_phrases_file(data_paths_in(state.data_dir).phrases, navigation_log);
  if (const auto found = phrases.find(std::string(id)); found != phrases.end()) {
    open_phrase_editor(state, found->second);
  } else {
    state.toast_text = localized_text(state_ui_tables(state), "msg.phrase_not_found");
  }
}

void choose_phrase_tab(SettingsWindowState& state, bool clipboard) {
  state.page_data.phrase_tab_clipboard = clipboard;
  state.option_choices.insert_or_assign("ux.opt.phrase_tab", clipboard ? 1 : 0);
}

}  // namespace

void leave_translate_page(SettingsWindowState& state) {
  ++state.jobs.translation_generation;
  state.page_data.translating = false;
  cancel_press_and_hold(state);
  end_recording(state);
}

void open_settings_target(SettingsWindowState& state, std::string_view target) {
  if (state.active_sheet || state.confirm_dialog) return;
  if (settings_model::is_edit_phrase_target(target)) {
    open_phrase_target(state, target.substr(settings_model::kEditPhrasePrefix.size()));
    return;
  }
  const std::string_view name = settings_model::normalize_page_name(target);
  if (name == "offline_ai" && !has_page(state, name)) ask_offline_status(state);
  const auto found = std::ranges::find(state.page_models, name, &settings_model::SettingsPage::id);
  if (found == state.page_models.end()) return;
  const auto page = static_cast<std::size_t>(found - state.page_models.begin());
  if (current_page_id(state) == "translate" && name != "translate") leave_translate_page(state);
  state.current_page = page;
  state.scroll_offset = 0.0F;
  state.focused_item_id.reset();
  state.toast_text.clear();
  if (target == "ai") start_open_writing_tool_job();
  if (name == "phrase") choose_phrase_tab(state, target == "clipboard");
  refresh_page(state);
  start_page_jobs(state);
}

void open_sheet(SettingsWindowState& state, SheetKind kind) {
  if (state.active_sheet) return;
  // A kind that names no sheet opens nothing.
  if (!settings_model::build_sheet_model(state_ui_tables(state), state.page_data, kind,
                                         countdown_now())) {
    return;
  }
  OpenSheet sheet;
  sheet.kind = kind;
  sheet.saved_values = current_row_values(state);
  sheet.saved_page = state.current_page;
  sheet.saved_scroll = state.scroll_offset;
  sheet.saved_focus = state.focused_item_id;
  sheet.saved_pages = std::move(state.page_models);
  state.page_models.clear();
  retire_text_fields(state);
  state.current_page = 0;
  state.scroll_offset = 0.0F;
  state.toast_text.clear();
  state.active_sheet = std::move(sheet);
  refresh_page(state);
  const std::string_view focus = first_focus(kind);
  state.focused_item_id = std::string(focus);
  if (focus != kCloseRow) {
    state.pending_text_focus = std::string(focus);
  } else {
    state.pending_text_focus.reset();
  }
}

void forget_phrase_edit(SettingsWindowState& state) {
  state.edited_phrase_id.reset();
  state.edited_phrase_row.reset();
  for (const std::string_view id : {kEditText, kEditCode}) {
    if (const auto typed = state.text_values.find(id); typed != state.text_values.end()) state.text_values.erase(typed);
  }
  retire_text_fields(state);
}

void open_phrase_editor(SettingsWindowState& state, const PhraseEntry& entry) {
  forget_phrase_edit(state);
  state.text_values.insert_or_assign(std::string(kEditText), entry.text);
  state.text_values.insert_or_assign(std::string(kEditCode), entry.shortcut);
  state.edited_phrase_id = entry.id;
  open_sheet(state, SheetKind::PhraseEdit);
}

}  // namespace tavn::settings_window
