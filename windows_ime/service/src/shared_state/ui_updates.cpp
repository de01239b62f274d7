// SPDX-License-Identifier: Apache-2.0
#include "shared_state/ui_updates.h"

#include "shared_state/ui_post.h"

namespace tavn {

bool queue_ui_update(UiHandle& ui, std::uint64_t connection_id, UiCommand command) {
  {
    auto queue = ui.commands.lock();
    if (!queue) return false;
    while ((*queue)->size() >= kUiCommandQueueLimit) (*queue)->pop_front();
    (*queue)->emplace_back(connection_id, std::move(command));
  }
  request_redraw(ui);
  return true;
}

void set_recording_indicator(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture, bool show) {
  {
    auto state = ui.state.lock();
    if (!state) return;
    RecordingIndicator& indicator = (*state)->recording;
    if (show) {
      indicator = {connection_id, capture, RecordingState::Shown};
    } else if (indicator.state != RecordingState::Ended && indicator.owner == connection_id &&
               indicator.capture == capture) {
      indicator.state = RecordingState::Ended;
    }
  }
  request_redraw(ui);
}

void forget_ui_connection(UiHandle& ui, std::uint64_t connection_id) {
  bool owned_panel = false;
  {
    auto state = ui.state.lock();
    if (!state) return;
    UiPendingState& host = **state;
    host.connection_languages.erase(connection_id);
    host.connection_native.erase(connection_id);
    host.connection_host_windows.erase(connection_id);
    host.connection_captures.erase(connection_id);
    host.connection_carets.erase(connection_id);
    if (host.last_native_connection == connection_id) host.last_native_connection.reset();
    host.shift_release_claimed.erase(connection_id);
    if (host.focused_connection == connection_id) host.focused_connection.reset();
    if (host.recording.owner == connection_id && host.recording.state == RecordingState::Shown) {
      host.recording.state = RecordingState::Ended;
    }
    for (auto* owner : {&host.emoji_panel_owner, &host.translation_panel_owner}) {
      if (*owner == connection_id) {
        owner->reset();
        owned_panel = true;
      }
    }
  }
  if (owned_panel) request_redraw(ui);
}

}  // namespace tavn
