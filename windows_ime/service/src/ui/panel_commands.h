// SPDX-License-Identifier: Apache-2.0
#pragma once
// The UI thread's executor of the command queue: the emoji and translation windows' requests and
// the list panels' show, key, commit and close, whose results reach the current session as
// Commit and Notice events.
#include <cstdint>
#include <optional>

#include "shared_state/ui_command.h"
#include "ui/ui_state.h"

namespace tavn {

// session: the connection that queued the command; none for the UI's own.
void run_ui_command(UiState& state, std::optional<std::uint64_t> session, const UiCommand& command);

// Makes run_ui_command the runner of the queue (connection 0 stands for none).
void install_ui_command_runner(UiState& state);

}  // namespace tavn
