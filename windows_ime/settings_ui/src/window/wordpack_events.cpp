// SPDX-License-Identifier: Apache-2.0
#include "window/wordpack_events.h"

#include <utility>
#include <variant>

#include "control/wordpack_page_state.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

using settings_control::Snapshot;

// A list asked without refresh carries no cloud list: the one shown for the language stays.
void keep_cloud_list(const std::optional<Snapshot>& stored, Snapshot& fresh) {
  if (fresh.remote || !fresh.list_error.empty() || !stored || stored->lang != fresh.lang) return;
  fresh.remote = stored->remote;
}

std::string status_line(const UiTables& strings, std::string status, const std::optional<Snapshot>& snapshot) {
  if (!status.empty()) return status;
  if (!snapshot) return localized_text(strings, "offline.st.service_down");
  return snapshot->list_error;
}

}  // namespace

EventUse apply_wordpacks_loaded(SettingsWindowState& state, JobEvent& event) {
  auto* loaded = std::get_if<settings_control::job_event::WordPacksLoaded>(&event.payload);
  if (loaded == nullptr) return EventUse::dropped;
  settings_model::PageData& data = state.page_data;
  const UiTables& strings = state_ui_tables(state);
  data.wordpack_busy = false;
  std::optional<Snapshot>& fresh = loaded->snapshot;
  if (fresh) keep_cloud_list(state.wordpack_snapshot, *fresh);
  data.wordpack_error = status_line(strings, std::move(loaded->status), fresh);
  if (data.wordpack_error.empty()) state.wordpack_last_action.reset();
  data.hotwords_line =
      settings_control::hotwords_line(strings, fresh ? &*fresh : nullptr, state.settings.hotwords_enabled);
  if (fresh) {
    data.wordpack_state = settings_control::word_pack_state(*fresh);
    state.wordpack_snapshot = std::move(fresh);
  }
  refresh_page(state);
  return EventUse::applied;
}

}  // namespace tavn::settings_window
