// SPDX-License-Identifier: Apache-2.0
#include "window/backup_events.h"

#include <utility>
#include <variant>

#include "model/sheet_kind.h"
#include "window/open_sheet_refresh.h"

namespace tavn::settings_window {

namespace ev = settings_control::job_event;

EventUse apply_backup_list(SettingsWindowState& state, JobEvent& event) {
  auto* list = std::get_if<ev::BackupList>(&event.payload);
  if (list == nullptr) return EventUse::dropped;
  state.page_data.backups = std::move(list->backups);
  return EventUse::applied;
}

EventUse apply_backup_history(SettingsWindowState& state, JobEvent& event) {
  auto* history = std::get_if<ev::BackupHistory>(&event.payload);
  if (history == nullptr || !state.active_sheet ||
      state.active_sheet->kind != settings_model::backup_history_sheet(history->history.language)) {
    return EventUse::dropped;
  }
  state.page_data.backup_history = std::move(history->history);
  refresh_open_sheet(state);
  return EventUse::applied;
}

}  // namespace tavn::settings_window
