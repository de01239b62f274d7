// SPDX-License-Identifier: Apache-2.0
#include "session/shared_records.h"

#include "platform/foreground.h"

namespace tavn {

std::shared_ptr<EventHub> new_event_hub() { return std::make_shared<EventHub>(); }

std::shared_ptr<UiHandle> new_ui_handle(std::shared_ptr<EventHub> hub, Language language) {
  auto ui = std::make_shared<UiHandle>();
  ui->current_language.store(language);
  ui->focus_probe = [](const UiPendingState& registry) -> std::optional<std::uint64_t> {
    if (auto window = foreground_focus_window()) return window;
    // Another process's focus is out of sight headless; its session said where it types.
    if (!registry.focused_connection) return std::nullopt;
    const auto found = registry.connection_host_windows.find(*registry.focused_connection);
    if (found == registry.connection_host_windows.end() || found->second == 0) return std::nullopt;
    return found->second;
  };
  if (auto state = ui->state.lock()) (*state)->announcer = std::move(hub);
  return ui;
}

}  // namespace tavn
