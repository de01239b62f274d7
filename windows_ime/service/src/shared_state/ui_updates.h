// SPDX-License-Identifier: Apache-2.0
#pragma once
// What any thread writes into the UI host's shared state besides the candidate view: the queued
// commands, the recording indicator, and a connection that has gone.
#include <cstdint>

#include "shared_state/ui_handle.h"

namespace tavn {

// Appends the command, the oldest dropped beyond 16, and asks for a repaint; false when the
// queue's lock is broken (the command is dropped).
bool queue_ui_update(UiHandle& ui, std::uint64_t connection_id, UiCommand command);

void set_recording_indicator(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture, bool show);

// The UI forgets a disconnected connection: its per-connection entries, a recording indicator it
// owns, the panel owner slots it holds (a repaint when one of them did).
void forget_ui_connection(UiHandle& ui, std::uint64_t connection_id);

}  // namespace tavn
