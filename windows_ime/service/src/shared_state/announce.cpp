// SPDX-License-Identifier: Apache-2.0
#include "shared_state/announce.h"

#include <optional>
#include <string>
#include <utility>

#include "shared_state/event_hub.h"

namespace tavn {

void announce_input_language(UiHandle& ui) {
  auto state = ui.state.lock();
  if (!state) return;
  if (!(*state)->pending_language || !(*state)->announcer) return;
  (*state)->announcer->announce_to_current_session(language_code(*(*state)->pending_language));
}

void deliver_pending_activation(UiHandle& ui, EventHub& hub) {
  std::optional<std::pair<std::uint64_t, Language>> target;
  {
    auto state = ui.state.lock();
    if (!state) return;
    const UiPendingState& host = **state;
    if (host.activation_target && host.focused_connection == host.activation_target->first) {
      target = host.activation_target;
    }
  }
  // The hub's lock is never taken inside the UI host's.
  if (target) hub.push_session_event(target->first, server_event::ActivateLang{std::string(language_code(target->second))});
}

}  // namespace tavn
