// SPDX-License-Identifier: Apache-2.0
#include "paint/window_painter_parts.h"

#include <algorithm>

#include "gfx/text_draw.h"
#include "layout/text_fitting.h"
#include "paint/paint_calls.h"

namespace tavn::settings_paint {

// Draws text for the painter's steps and finds the heights that centre it by its ink. draw_run
// goes through draw_text_at, so a laid-out run is recorded like other text whenever paint calls
// are being recorded.
void draw_text_at(const FrameInputs& frame, std::string_view text, float x, float baseline, float size,
                  const Color& colour, std::uint8_t weight) {
  if (recording_paint_calls()) report_paint_call("text", {x, baseline, 0.0F, 0.0F}, weight > 0, text, size, colour);
  draw_text_line(frame.target, frame.fonts, text, x, baseline, size, colour, BaseDirection::Automatic, weight);
}

void draw_run(const FrameInputs& frame, const settings_layout::TextRun& run, const Color& colour) {
  draw_text_at(frame, run.text, run.x, run.y, run.size, colour, run.weight);
}

// The function of the same name in text_drawing.h takes y before weight, so the order of the last
// two arguments decides which one is called.
float centred_baseline(FontStore& fonts, std::string_view text, float size, std::uint8_t weight, float y) {
  const settings_layout::InkSpan ink = settings_layout::ink_extent(fonts, text, size, weight);
  return y - (ink.top + ink.bottom) / 2;
}

std::optional<float> ink_middle(FontStore& fonts, const settings_layout::TextLines& runs, bool unmuted_only) {
  std::optional<float> top;
  std::optional<float> bottom;
  for (const settings_layout::TextRun& run : runs) {
    if (unmuted_only && run.muted != 0) continue;
    const settings_layout::InkSpan ink = settings_layout::ink_extent(fonts, run.text, run.size, run.weight);
    // The first run's ink opens the span and later runs widen it: ink at 4 to 14 and 20 to 30
    // gives a middle of 17.
    top = std::min(top.value_or(run.y + ink.top), run.y + ink.top);
    bottom = std::max(bottom.value_or(run.y + ink.bottom), run.y + ink.bottom);
  }
  // Also reached when all runs are muted and only unmuted ones were asked for.
  if (!top) return std::nullopt;
  return (*top + *bottom) / 2;
}

}  // namespace tavn::settings_paint
