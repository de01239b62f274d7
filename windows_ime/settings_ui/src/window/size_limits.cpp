// SPDX-License-Identifier: Apache-2.0
#include "window/size_limits.h"

#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "layout/frame_layout.h"
#include "window/pixel_rounding.h"
#include "window/window_dpi.h"

namespace tavn::settings_window {
namespace {

constexpr double kMinimumWidthDip = 880.0;
constexpr double kMinimumHeightDip = 600.0;

thread_local FrameMetrics frame_metrics;

}  // namespace

ClientArea client_area_without_caption(WindowRect saved, WindowRect framed, bool maximized, bool minimized,
                                       std::uint32_t dpi) {
  ClientArea area{framed, std::nullopt};
  const std::int32_t bottom_inset = saturating_subtract(saved.bottom, framed.bottom);
  area.client.top = maximized ? saturating_add(saved.top, bottom_inset) : saved.top;
  if (minimized) return area;
  const std::int32_t horizontal =
      saturating_add(saturating_subtract(framed.left, saved.left), saturating_subtract(saved.right, framed.right));
  area.metrics = FrameMetrics{horizontal, bottom_inset, dpi};
  return area;
}

void remember_frame_metrics(const FrameMetrics& metrics) { frame_metrics = metrics; }

FrameMetrics remembered_frame_metrics() { return frame_metrics; }

FrameExtra frame_extra_for_dpi(const FrameMetrics& metrics, std::uint32_t dpi) {
  const double measured = metrics.dpi == 0 ? 1.0 : static_cast<double>(metrics.dpi);
  const double f = static_cast<double>(dpi) / measured;
  return {saturated_round(metrics.horizontal_frame * f), saturated_round(metrics.bottom_inset * f)};
}

PixelSize minimum_track_size(std::uint32_t dpi, const FrameMetrics& metrics,
                             std::optional<float> layout_minimum_height) {
  const std::uint32_t effective = std::max(dpi, kBaseDpi);
  const double s = static_cast<double>(effective) / kBaseDpi;
  const FrameExtra extra = frame_extra_for_dpi(metrics, effective);
  // fmax leaves out a height that is not a number.
  const double height = std::fmax(static_cast<double>(layout_minimum_height.value_or(0.0F)), kMinimumHeightDip * s);
  return {saturating_add(saturated_round(kMinimumWidthDip * s), extra.width),
          saturating_add(saturated_ceil(height), extra.height)};
}

std::optional<float> layout_minimum_height(const settings_layout::PageLayout& layout, float scale) {
  std::optional<float> last_bottom;
  for (const settings_layout::HitItem& item : layout.frame_items) {
    if (item.kind != settings_layout::HitKind::NavHit) continue;
    last_bottom = std::max(last_bottom.value_or(item.rect.bottom()), item.rect.bottom());
  }
  if (!last_bottom) return std::nullopt;
  return *last_bottom + settings_layout::px(settings_layout::kNavigationBottomMarginDip, scale);
}

}  // namespace tavn::settings_window
