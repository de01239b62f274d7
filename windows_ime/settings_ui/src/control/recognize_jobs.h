// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translate page's recognition jobs: a picture read from a file, pasted from the clipboard or
// captured from a region of the screen, shown as a thumbnail and read by recognize_png. Each job
// gives one RecognizedText event carrying the generation it was started under.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "control/job_event.h"
#include "ocr/session_capture.h"

namespace tavn::settings_control {

// With an error text: that text as the message, nothing else. With image bytes: the thumbnail,
// then the recognition; its failure is the message, and the thumbnail stays on the event.
JobEvent ocr_image_event(const std::string& api_base, const std::string& language_code, std::uint64_t generation,
                         std::expected<std::span<const std::uint8_t>, std::string> image);

// The whole file as it is (JPEG and BMP unconverted); a read failure is the system's text.
JobEvent image_file_ocr_job(const std::string& api_base, const std::string& language_code,
                            const std::filesystem::path& path, std::uint64_t generation);

// The clipboard's picture, already PNG.
JobEvent pasted_image_ocr_job(const std::string& api_base, const std::string& language_code,
                              const std::vector<std::uint8_t>& png, std::uint64_t generation);

// The region the user selects on screen, copied as PNG; the copy's failure is the message. A
// cancelled selection gives an event carrying nothing but the generation.
JobEvent capture_ocr_job(ScreenOcr& screen, const std::string& api_base, const std::string& language_code,
                         std::uint64_t generation);

}  // namespace tavn::settings_control
