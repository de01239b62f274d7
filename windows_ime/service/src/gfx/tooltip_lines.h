// SPDX-License-Identifier: Apache-2.0
#pragma once
// A tooltip's text broken into the lines it shows: a line may end after a space, a tab or a
// Tibetan tsheg, between any two CJK characters, and at every line feed, and keeps within a width
// unless one word alone is wider.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/text_draw.h"

namespace tavn {

struct TooltipLine {
  std::string text;
  float width = 0.0F;  // text_advance of text
  friend bool operator==(const TooltipLine&, const TooltipLine&) = default;
};

// CR LF counts as one line feed and the text is trimmed of white space first; each line has its
// trailing white space trimmed, and blank lines between others stay as empty lines. Nothing when
// the text shows nothing. Widths are text_advance at size, weight 0.
std::vector<TooltipLine> tooltip_lines(std::string_view text, float limit, float size, FontStore& store);

// The same lines with the shaping that measured them, for the painter to ink and draw.
struct ShapedTooltipLine {
  TooltipLine line;
  ShapedLine shaped;
};
std::vector<ShapedTooltipLine> shaped_tooltip_lines(std::string_view text, float limit, float size,
                                                    FontStore& store);

}  // namespace tavn
