// SPDX-License-Identifier: Apache-2.0
// The emoji window's frame: a layered window around it drawing the card's shadow and outline,
// and the rounded region that cuts the window's own corners to the card's shape.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/emoji_panel.h"
#include "platform/window_system/window_geometry.h"
#include "ui/emoji_window_steps.h"
#include "ui/layered_present.h"
#include "ui/ui_log.h"

namespace tavn {

void rounded_window_region(EmojiWindowState& state, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) {
  const EmojiFramePresentation wanted{x, y, width, height, state.dpi, state.palette.theme.dark};
  if (state.presented == wanted) return;
  const float radius = std::round(12.0F * static_cast<float>(state.dpi) / 96.0F);
  const auto chrome = paint_panel_chrome(static_cast<float>(width), static_cast<float>(height), radius,
                                         state.palette.surface, state.palette.border, wanted.dark, state.dpi);
  if (!chrome) return;

  const bool resized = !state.presented || state.presented->width != width || state.presented->height != height ||
                       state.presented->dpi != state.dpi;
  if (resized) {
    const auto ellipse = std::max(0, 2 * static_cast<std::int32_t>(radius) - 2);
    (void)set_window_region(state.window, WindowRegion{WindowRect{1, 1, width, height}, ellipse, ellipse});
  }

  const auto margin = static_cast<std::int32_t>(chrome->second);
  const HResult presented = present_layered(state.frame, chrome->first, x - margin, y - margin, 255);
  if (presented != kSOk) {
    ui_log().write(LogLevel::Warn, std::string(kEmojiFrameFailedWarning) + hresult_text(presented));
    return;
  }
  state.presented = wanted;
}

}  // namespace tavn
