// SPDX-License-Identifier: Apache-2.0
#pragma once
// The last step of a screen capture: its RGBA pixels as PNG bytes, or the text of what failed.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tavn {

// rgba: width × height × 4 bytes (R, G, B, A), rows top to bottom. Fails with "截图尺寸非法" for a
// zero side, "构造位图失败" for a buffer of another length, "PNG 编码失败：<the encoder's words>".
std::expected<std::vector<std::uint8_t>, std::string> encode_capture_png(std::uint32_t width, std::uint32_t height,
                                                                         const std::vector<std::uint8_t>& rgba);

}  // namespace tavn
