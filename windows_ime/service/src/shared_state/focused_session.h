// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the current session is the one the user types in with this input method's text service:
// its window has the keyboard focus and its text service reported itself active. Then a change
// of input language reaches it as an event, with no profile to activate.
#include <cstdint>
#include <optional>

#include "shared_state/ui_handle.h"

namespace tavn {

struct FocusedTipSession {
  std::optional<std::uint64_t> session;  // the current (focused) session, if any
  bool focused_and_active = false;
};

// Read under the state lock the registry belongs to; focused_window is the focus probe's answer.
FocusedTipSession focused_tip_session(const UiPendingState& registry, std::optional<std::uint64_t> focused_window);

}  // namespace tavn
