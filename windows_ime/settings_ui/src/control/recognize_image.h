// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text read from a picture: asked of the service first, through a file in the data folder's tmp;
// only when the service cannot be reached is the cloud OCR endpoint called directly, and never
// for Mongolian, which the service alone recognises.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tavn::settings_control {

// The recognised text and where it came from (the service's source, or "cloud").
struct Recognition {
  std::string text;
  std::string label;
  friend bool operator==(const Recognition&, const Recognition&) = default;
};

// language_code is the code itself (mvf, ru…), not its wire tag. The error is ready to show.
std::expected<Recognition, std::string> recognize_png(const std::string& api_base, std::span<const std::uint8_t> png,
                                                      std::string_view language_code);

}  // namespace tavn::settings_control
