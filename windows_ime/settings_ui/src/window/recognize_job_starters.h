// SPDX-License-Identifier: Apache-2.0
#pragma once
// The starters of the recognition jobs: each copies its inputs on the window's thread, counts its
// job in and names the failure event that ends the job if its body cannot.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "control/screenshot_test_job.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// An image file picked or dropped on the translate page: a new request of the page first.
void start_ocr_job(SettingsWindowState& state, std::string api_base, std::string language_code,
                   std::filesystem::path path);
void start_capture_ocr_job(std::string api_base, std::string language_code, std::uint64_t generation);
void start_pasted_image_job(std::string api_base, std::string language_code, std::vector<std::uint8_t> png,
                            std::uint64_t generation);
void start_screenshot_test_job(settings_control::ScreenshotTest test);

}  // namespace tavn::settings_window
