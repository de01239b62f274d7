// SPDX-License-Identifier: Apache-2.0
#pragma once
// The frame the window paints into and the bytes it hands to the screen: one pixmap kept between
// paints while the client size stays, the painted pixmap in the blue, green, red, alpha byte order
// of a 32-bit DIB, and that DIB copied to the client area.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/pixmap.h"
#include "platform/window_system/window_painting.h"

namespace tavn::settings_window {

// A finished frame: width × height pixels of B, G, R, A bytes, rows from the top.
struct FrameImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const FrameImage&, const FrameImage&) = default;
};

// The pixmap to paint the next frame into: the kept one while it has the client size, else a
// zero-filled one of that size put in its place. Null, the kept one left alone, for a side of 0 or
// a width above 0x1FFFFFFF (no frame is painted then).
Pixmap* frame_pixmap_for(std::optional<Pixmap>& kept, std::uint32_t width, std::uint32_t height);
// How many pixmaps frame_pixmap_for has made on this thread, so that a test sees reuse.
std::uint64_t frame_pixmaps_made_on_this_thread();

// The pixmap's premultiplied pixels as B, G, R, A bytes, the channels otherwise unchanged.
FrameImage frame_image_from(const Pixmap& pixmap);

// SetDIBitsToDevice of the frame as a top-down 32-bit BI_RGB DIB at (0, 0) of the context, the
// whole frame at once. False, nothing copied, when bytes holds fewer than width × height pixels, a
// side does not fit a DIB, or the copy fails.
bool present_frame(DeviceContext dc, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> bytes);

}  // namespace tavn::settings_window
