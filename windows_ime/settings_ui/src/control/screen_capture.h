// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the settings program's screen captures select and copy their region: the service's
// overlay and screen copy, unless a test put its own screen in place.
#include <memory>

#include "ocr/session_capture.h"

namespace tavn::settings_control {

// Shared, so that a job keeps the screen it started with.
std::shared_ptr<ScreenOcr> capture_screen();
// Null puts the system's screen back. Replaced only while no capture starts.
void replace_capture_screen(std::shared_ptr<ScreenOcr> screen);

}  // namespace tavn::settings_control
