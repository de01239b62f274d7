// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text of the scrolling result panes laid out in lines: horizontal lines, right aligned for a
// right-to-left text, or vertical columns of traditional Mongolian. The pane draws the lines at
// their boxes and scrolls within the block's size.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"

namespace tavn {

// Whether wrapping may break after the character: a space, tab or carriage return, the Tibetan
// tsheg, or a CJK character (each of which stands alone).
bool ends_wrap_segment(char32_t c);
// Closing punctuation of CJK and Tibetan text (。，、）」 and the shad) that never starts a line: the
// break before it moves to the character before.
bool never_starts_line(char32_t c);
// Whether wrapping may break between the two characters.
inline bool wrap_may_break(char32_t before, char32_t after) {
  return ends_wrap_segment(before) && !never_starts_line(after);
}

struct TextBlockLine {
  std::string text;
  // The line's box in pixels, from the top left of the content.
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  bool rtl = false;
};

struct TextBlockLayout {
  std::vector<TextBlockLine> lines;
  float height = 0.0F;  // the content's size, which bounds scrolling
  float width = 0.0F;
  float font_size = 0.0F;
  float scale = 1.0F;
  bool vertical = false;
};

// Greedy word wrap into lines no longer than limit − 2 × inset, words separated by one space; a
// word longer than that stands alone. A text without words is one empty line.
std::vector<std::string> wrap_text_lines(std::string_view text, float limit, float inset, float font_size,
                                         FontStore& store);

// viewport: the pane's client size (each at least 1); scale: its DPI (at least 96) ÷ 96.
TextBlockLayout layout_text_block(std::string_view text, bool vertical, float viewport_width, float viewport_height,
                                  float scale, FontStore& store);

}  // namespace tavn
