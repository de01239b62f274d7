// SPDX-License-Identifier: Apache-2.0
#pragma once
// Screen OCR's first step: the user drags a rectangle over a dimmed layer that covers every
// monitor, and the rectangle's pixels are copied from the screen as a PNG.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavn {

// Virtual-screen pixels: negative on monitors left of or above the primary one.
struct CaptureRegion {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const CaptureRegion&, const CaptureRegion&) = default;
};

// Runs the overlay on the calling thread until it closes: the region released, or nothing (too
// small, cancelled, or the overlay could not be made). With still_valid the overlay never takes
// the focus and closes when the check turns false.
std::optional<CaptureRegion> run_capture_overlay(std::function<bool()> still_valid);

// The region's pixels as an 8-bit RGBA PNG, or the text of what failed ("框选区域太小",
// "框选区域太大，请选小一点再试", "取屏幕 DC 失败", ...).
std::expected<std::vector<std::uint8_t>, std::string> capture_region_bitmap(const CaptureRegion& region);

}  // namespace tavn
