// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's size limits: the system frame measured when the window's client area is
// calculated, that frame at another DPI, and the smallest size the window may be dragged to.
#include <cstdint>
#include <optional>

#include "layout/page_layout.h"
#include "platform/window_system/window_types.h"
#include "window/window_size.h"

namespace tavn::settings_window {

// The frame Windows puts around the client area, as WM_NCCALCSIZE last measured it on this thread.
struct FrameMetrics {
  std::int32_t horizontal_frame = 0;  // left and right border together
  std::int32_t bottom_inset = 0;
  std::uint32_t dpi = 0;  // at which they were measured; 0 before any measurement
  friend bool operator==(const FrameMetrics&, const FrameMetrics&) = default;
};

struct ClientArea {
  WindowRect client;                    // what WM_NCCALCSIZE answers
  std::optional<FrameMetrics> metrics;  // none while minimized: the frame is not measured then
};

// The client area from the rectangle proposed to WM_NCCALCSIZE (saved) and what DefWindowProcW
// made of it (framed): its top moves back to the window's top, since the window draws its own
// caption; a maximized window's top stays below the frame that lies off the screen, as far as the
// bottom frame is thick.
ClientArea client_area_without_caption(WindowRect saved, WindowRect framed, bool maximized, bool minimized,
                                       std::uint32_t dpi);

// The metrics of this thread's window: zero at DPI 0 until remembered.
void remember_frame_metrics(const FrameMetrics& metrics);
FrameMetrics remembered_frame_metrics();

struct FrameExtra {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const FrameExtra&, const FrameExtra&) = default;
};

// The measured frame at another DPI: each length × dpi / measured DPI (1 when none was measured),
// rounded and saturated to the signed 32-bit range.
FrameExtra frame_extra_for_dpi(const FrameMetrics& metrics, std::uint32_t dpi);

// WM_GETMINMAXINFO's minimum track size at the window's DPI (raised to 96): 880 × 600 DIP, the
// height raised to the layout's minimum height when there is one, plus the frame at that DPI.
PixelSize minimum_track_size(std::uint32_t dpi, const FrameMetrics& metrics,
                             std::optional<float> layout_minimum_height);

// The pixels the layout needs to stay whole: its navigation column, which does not scroll, down to
// the bottom margin below its last entry. None for a layout without navigation (a sheet's).
std::optional<float> layout_minimum_height(const settings_layout::PageLayout& layout, float scale);

}  // namespace tavn::settings_window
