// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's tool shortcuts and the voice toolbar buttons, which the host binds as preserved keys
// and sends by their ids: switching the input mode, opening tools and panels, the three Chinese
// output modes, and starting, stopping and cancelling voice input.
#include <cstdint>
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kUnknownPreservedKey = "收到未知保留键 ";

Response handle_preserved_key(InputSession& session, const request::PreservedKey& request);

// The switch between native and Latin input: the input ends (thrown away when native typing is
// not to be committed on a switch), the UI is told, and the answer asks the host for the other
// mode.
Response switch_input_mode(InputSession& session);

}  // namespace tavn
