// SPDX-License-Identifier: Apache-2.0
#pragma once
// A new request of the translate page: results of the requests before it become stale.
#include <cstdint>

#include "window/window_state.h"

namespace tavn::settings_window {

// On the state the caller holds: the generation and the document sequence move on, the page is
// busy and rebuilt, the poll timer set. The new translation generation.
std::uint64_t begin_translation_request(SettingsWindowState& state);

// Takes the window state itself: the caller must not hold it. The new translation generation, or
// 0 without a window state.
std::uint64_t begin_translation_request();

}  // namespace tavn::settings_window
