// SPDX-License-Identifier: Apache-2.0
#include "layout/text_run_placement.h"

#include <algorithm>
#include <limits>

#include "layout/text_fitting.h"

namespace tavn::settings_layout {

void move_lines(TextLines& lines, float dx, float dy) {
  for (TextRun& run : lines) {
    run.x += dx;
    run.y += dy;
  }
}

void ink_centre_lines(FontStore& fonts, TextLines& lines, float centre_y) {
  // Without a line, top and bottom would keep their extreme start values and have no usable
  // middle.
  if (lines.empty()) return;
  float top = std::numeric_limits<float>::max();
  float bottom = std::numeric_limits<float>::lowest();
  for (const TextRun& run : lines) {
    const InkSpan ink = ink_extent(fonts, run.text, run.size, run.weight);
    top = std::min(top, run.y + ink.top);
    bottom = std::max(bottom, run.y + ink.bottom);
  }
  // One shift for every baseline keeps the line spacing: ink from 10 to 30 has its middle at 20,
  // so a centre_y of 50 moves each line down by 30.
  move_lines(lines, 0.0F, centre_y - (top + bottom) / 2.0F);
}

}  // namespace tavn::settings_layout
