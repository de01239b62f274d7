// SPDX-License-Identifier: Apache-2.0
#pragma once
// A toolbar action as a shortcut or the Shift tap sends it to the UI host: a tool panel request
// whose second byte names the action.
#include <cstdint>

#include "session/input_session.h"

namespace tavn {

inline constexpr std::uint8_t kToolbarToggleLang = 0;

void feed_toolbar_action(InputSession& session, std::uint8_t action);

// The session's candidate window is emptied (nothing without a UI host).
void clear_session_candidate_window(InputSession& session);

}  // namespace tavn
