// SPDX-License-Identifier: Apache-2.0
#pragma once
// The offline OCR page's screenshot test: a region of the screen read by the service's local OCR
// kit only, in traditional or Cyrillic Mongolian. The service reads the picture from a file of the
// data folder's tmp that it is given by bare name, and checks that the test was asked for the
// API base and account it serves.
#include <cstdint>
#include <optional>
#include <string>

#include "control/job_event.h"
#include "ocr/session_capture.h"
#include "platform/window_system/message_loop.h"

namespace tavn::settings_control {

struct ScreenshotTest {
  WindowHandle window;  // the settings window, shown again once the selection closes
  std::uint64_t request_id = 0;
  std::uint8_t language = 0;  // 1 mvf, 2 mn_cyrl
  std::string api_base;
  std::uint64_t account_id = 0;
};

// The language code of a selector byte; none for any other byte.
std::optional<std::string> screenshot_language_code(std::uint8_t selector);

// Selects and copies the region, posts kCaptureEndedMessage to the window, then asks the service;
// gives the ScreenshotRecognized event of the request.
JobEvent screenshot_ocr_test_job(ScreenOcr& screen, const ScreenshotTest& test);

}  // namespace tavn::settings_control
