// SPDX-License-Identifier: Apache-2.0
#pragma once
// A window's frame as a PNG file, for people to look at and for tests to compare: 8-bit RGBA with
// straight alpha, always encoded the same way (one compression level, one filter, no time or
// text chunks), so equal pictures give byte-equal files.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "platform/window_system/window_image.h"

namespace tavn {

// The PNG bytes of the image; the failure names the reason (an empty image, words that do not
// hold width × height pixels, an error of libpng).
std::expected<std::vector<std::uint8_t>, std::string> encode_window_image_png(const WindowImage& image);

// The same for straight R, G, B, A bytes, rows top to bottom (a screen copy, say); the failure
// names the reason as above.
std::expected<std::vector<std::uint8_t>, std::string> encode_rgba_png(std::uint32_t width, std::uint32_t height,
                                                                      std::span<const std::uint8_t> rgba);

// Writes the PNG to path (created 0600: a frame shows what the user typed), replacing a file that
// is there. The failure is "<path>: <reason>".
std::expected<void, std::string> write_window_image_png(const WindowImage& image, const std::string& path);

}  // namespace tavn
