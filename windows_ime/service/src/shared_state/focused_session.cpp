// SPDX-License-Identifier: Apache-2.0
#include "shared_state/focused_session.h"

namespace tavn {

FocusedTipSession focused_tip_session(const UiPendingState& registry, std::optional<std::uint64_t> focused_window) {
  FocusedTipSession answer{registry.focused_connection, false};
  if (!answer.session || !focused_window) return answer;
  const auto window = registry.connection_host_windows.find(*answer.session);
  const auto native = registry.connection_native.find(*answer.session);
  answer.focused_and_active = window != registry.connection_host_windows.end() && window->second == *focused_window &&
                              native != registry.connection_native.end() && native->second;
  return answer;
}

}  // namespace tavn
