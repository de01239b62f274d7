// SPDX-License-Identifier: Apache-2.0
#pragma once
// The providers' one way to the window thread: a synchronous message with a bounded wait, sent
// only to a window that exists and is enabled, its reply read as the window's answer.
#include <chrono>
#include <cstdint>

#include "platform/window_system/accessibility.h"
#include "platform/window_system/message_loop.h"

namespace tavn::settings_uia {

// A hung window costs a screen reader at most this much per call.
inline constexpr std::chrono::milliseconds kUiaSendTimeout{1500};

// ElementNotAvailable when the window is gone, the send fails or times out, or the reply is 0;
// ElementNotEnabled when the window is disabled or replies -1; else the reply.
AutomationResult<std::intptr_t> send_to_window(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                               std::intptr_t lparam);

}  // namespace tavn::settings_uia
