// SPDX-License-Identifier: Apache-2.0
#pragma once
// WM_APP+43: a screen capture's selection has closed and the settings window comes back to the
// front. wparam is the capture's request id, lparam 1 when a picture was captured, else 0. The
// screenshot test posts it from its job; the window answers it.
#include <cstdint>

#include "platform/window_system/window_types.h"

namespace tavn::settings_control {

inline constexpr std::uint32_t kCaptureEndedMessage = kWmApp + 43;

}  // namespace tavn::settings_control
