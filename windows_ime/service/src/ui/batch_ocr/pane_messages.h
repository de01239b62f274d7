// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the page list and the result pane do alike: find the window record through their parent,
// paint their whole client area without erasing, keep the arrows and characters from the dialog
// navigation, and give the mouse capture up when the button is released.
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

using BatchPanePainter = void (*)(const BatchOcrWindow& window, DeviceContext dc);
using BatchPaneHandler = std::intptr_t (*)(BatchOcrWindow& window, WindowHandle pane, std::uint32_t message,
                                           std::uintptr_t wparam, std::intptr_t lparam);

// The default procedure answers while the parent holds no record; the shared messages are answered
// here; handle gets the rest.
std::intptr_t dispatch_batch_pane(WindowHandle pane, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam, BatchPanePainter paint, BatchPaneHandler handle);

// One wheel notch (WHEEL_DELTA).
inline constexpr float kWheelNotch = 120.0F;

// The signed high word of a wheel message's wparam.
std::int32_t wheel_delta(std::uintptr_t wparam);

}  // namespace tavn
