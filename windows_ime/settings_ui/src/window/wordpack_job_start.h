// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word-pack job started from the window thread: at most one runs, and a gesture made while it
// runs is dropped without a trace. The action started is kept for "ui.retry".
#include <cstdint>
#include <optional>

#include "ipc/messages.h"
#include "model/row_kind.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Nothing while a word-pack job runs; else the action kept as the last one, the status line
// emptied, the page rebuilt as running and the job started on its own thread.
void start_wordpack_job(SettingsWindowState& state, ControlAction action);

// WordPackList for the chosen word-pack language.
ControlAction wordpack_list_action(const SettingsWindowState& state, bool refresh);

// What a pack's button sends at once: WordPackDownload for download or update, WordPackSetEnabled
// for the switch (enable or disable); none for the delete, which asks first.
std::optional<ControlAction> pack_button_action(const settings_model::row_kind::WordPack& pack, std::uint8_t op);

}  // namespace tavn::settings_window
