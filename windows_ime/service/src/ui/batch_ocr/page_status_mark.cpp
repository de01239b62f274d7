// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/page_status_mark.h"

#include <cmath>
#include <numbers>

#include "gfx/path.h"
#include "gfx/tool_window/tool_canvas.h"
#include "ui/batch_ocr/result_pane.h"

namespace tavn {
namespace {

// A failed page is marked in the same fixed red as a preview that failed, whatever the theme.
constexpr const Color& kFailedMarkColour = kPreviewErrorColour;

}  // namespace

// Draws one of three marks, chosen by comparing the state key with fixed strings: a disc with a
// tick, a ring round an exclamation mark, or a wheel of spokes. Their points are DIP offsets from
// the centre, which the x and y lambdas scale and shift into target pixels, so a shape can change
// without touching its placement.
void paint_page_status_mark(Pixmap& target, std::string_view state_key, float cx, float cy, float s,
                            const ToolRoles& roles) {
  const auto x = [&](float dip) { return cx + dip * s; };
  const auto y = [&](float dip) { return cy + dip * s; };
  const float line = 1.4F * s;
  if (state_key == "batch_ocr.done") {
    fill_tool_round_rect(target, {x(-7), y(-7), 14.0F * s, 14.0F * s}, 7.0F * s, roles.accent);
    PathBuilder check;
    check.move_to(x(-3), y(0));
    check.line_to(x(-1), y(2.5F));
    check.line_to(x(4), y(-3));
    stroke_round_path(target, std::move(check), roles.on_accent, line);
  } else if (state_key == "batch_ocr.failed") {
    PathBuilder mark;
    add_oval(mark, x(-6), y(-6), 12.0F * s, 12.0F * s);
    mark.move_to(x(0), y(-3));
    mark.line_to(x(0), y(1));
    // A line just 0.1 DIP long, which the 1.4 DIP stroke turns into the dot of the exclamation
    // mark.
    mark.move_to(x(0), y(3.5F));
    mark.line_to(x(0), y(3.6F));
    stroke_round_path(target, std::move(mark), kFailedMarkColour, line);
  } else if (state_key == "batch_ocr.recognizing") {
    PathBuilder spokes;
    for (int k = 0; k < 8; ++k) {
      // Eight spokes 45 degrees apart, each from 4 to 7 DIP out, leave the middle open. As y grows
      // downwards, k = 2 points straight down.
      const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0F;
      const float dx = std::cos(angle);
      const float dy = std::sin(angle);
      spokes.move_to(x(4.0F * dx), y(4.0F * dy));
      spokes.line_to(x(7.0F * dx), y(7.0F * dy));
    }
    stroke_round_path(target, std::move(spokes), roles.accent, line);
  }
}

}  // namespace tavn
