// SPDX-License-Identifier: Apache-2.0
#include "layout/text_block_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "gfx/bidi_lines.h"
#include "gfx/font_chain.h"
#include "gfx/text_block.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "layout/dip.h"

namespace tavn::settings_layout {
namespace {

// Turns a list of texts into placed lines whose coordinates are relative to the block. The pixel
// measures are derived once from width and scale and shared by both directions. Horizontal text is
// gathered word by word and stacked downwards; vertical text is wrapped into columns that stand
// side by side in bands. Both ways append to the block's lines, widen the block where a line needs
// it and set its height last.
struct BlockMetrics {
  float margin = 0.0F;
  float font_size = 0.0F;
  float line_height = 0.0F;
  float column_width = 0.0F;
  float column_inset = 0.0F;
  float min_height = 0.0F;
  float available_width = 0.0F;
  float column_length_limit = 0.0F;

  // Members are initialised in the order of their declaration, so margin and font_size must stay
  // declared before the two limits computed from them. At scale 1 a width of 300 leaves 276 for a
  // line, and a column may be 196 long.
  BlockMetrics(float width, float scale)
      : margin(px(12.0F, scale)),
        font_size(px(14.0F, scale)),
        line_height(px(20.0F, scale)),
        column_width(px(26.0F, scale)),
        column_inset(px(2.0F, scale)),
        min_height(px(84.0F, scale)),
        // 1 first, so that a width that is not a number still leaves one pixel.
        available_width(std::max(1.0F, width - 2.0F * margin)),
        column_length_limit(std::max(px(220.0F, scale) - 2.0F * margin, 2.0F * font_size)) {}

  // At least 1 even without columns, since the band loop steps by this number and would never end
  // at 0. With 276 available and columns 26 wide, 10 fit; with only 4 columns the answer is 4.
  std::size_t columns_per_band(std::size_t column_count) const {
    const double quotient = std::floor(static_cast<double>(available_width) / static_cast<double>(column_width));
    // Negative or not a number counts as none; a zero column width must not overflow the count.
    const double usable = quotient >= 0.0 ? std::min(quotient, static_cast<double>(column_count)) : 0.0;
    return std::max<std::size_t>(1, static_cast<std::size_t>(usable));
  }
};

// Each bidirectional run shaped with its own script's fonts and nothing else: a run no font of
// the installation draws adds nothing, unlike the interface's estimate.
float measured_width(FontStore& fonts, std::string_view text, float size) {
  float width = 0.0F;
  for (const BidiRun& run : layout_bidi_lines(text, BaseDirection::Automatic)) {
    if (run.text.empty()) continue;
    const FontChain chain = font_chain_for_script(fonts, run.language, false);
    if (chain.empty()) continue;
    width += shape_text(chain, run.text, size, run.rtl).width;
  }
  return width;
}

// Keeps the top of the next line in y_ across calls, so each text continues below the one before.
// It holds references only: the metrics, the font store and the block must outlive it.
class HorizontalLines {
 public:
  HorizontalLines(const BlockMetrics& metrics, FontStore& fonts, TextBlockLayout& block)
      : metrics_(metrics), fonts_(fonts), block_(block), y_(metrics.margin) {}

  void add_text(std::string_view text) {
    // One direction, taken from the first paragraph, aligns all lines of this text, also those
    // after a line break.
    rtl_ = first_paragraph_rtl(text);
    line_.clear();
    word_.clear();
    CodePointWalk walk(text);
    std::string_view bytes;
    while (!walk.done()) {
      const char32_t c = walk.next(bytes);
      // The line break itself is never stored. An empty text still yields one blank line, and a
      // text ending in a break yields a blank last line.
      if (c == U'\n') {
        end_line();
        continue;
      }
      word_ += bytes;
      // The break character stays at the end of its word, so a line is measured with its trailing space.
      if (ends_wrap_segment(c)) flush_word();
    }
    end_line();
  }

  float y() const { return y_; }

 private:
  void end_line() {
    // The pending word must join its line first, or the last word before a break would slip into
    // the next line.
    flush_word();
    finish_line();
  }

  // A word is never split: one wider than the block stands alone on its line.
  void flush_word() {
    // Nothing to place: measuring the bare line could only push it out and leave a blank line.
    if (word_.empty()) return;
    if (line_.empty()) {
      line_ = std::move(word_);
    } else if (measured_width(fonts_, line_ + word_, metrics_.font_size) > metrics_.available_width) {
      // The line and the word are measured joined, as shaping can make the whole differ from the
      // sum of its parts. If 276 is available and the joined text takes 290, the line ends here
      // and the word opens the next one.
      finish_line();
      line_ = std::move(word_);
    } else {
      line_ += word_;
    }
    word_.clear();
  }

  void finish_line() {
    TextBlockLine out;
    out.width = measured_width(fonts_, line_, metrics_.font_size);
    out.x = rtl_ ? metrics_.margin + std::max(0.0F, metrics_.available_width - out.width) : metrics_.margin;
    out.y = y_;
    out.height = metrics_.line_height;
    out.rtl = rtl_;
    out.text = std::move(line_);
    line_.clear();
    block_.lines.push_back(std::move(out));
    y_ += metrics_.line_height;
  }

  const BlockMetrics& metrics_;
  FontStore& fonts_;
  TextBlockLayout& block_;
  float y_;
  bool rtl_ = false;
  std::string line_;
  std::string word_;
};

void lay_out_horizontally(const std::vector<std::string>& texts, const BlockMetrics& metrics, FontStore& fonts,
                          TextBlockLayout& block) {
  HorizontalLines lines(metrics, fonts, block);
  for (const std::string& text : texts) lines.add_text(text);
  // At scale 1 two lines need 12 + 40 + 12 = 64 and are raised to 84; four lines take 104.
  block.height = std::max(lines.y() + metrics.margin, metrics.min_height);
  // Only a line wider than the available width, such as a single long word, pushes the block
  // beyond the width it was given.
  for (const TextBlockLine& line : block.lines) block.width = std::max(block.width, line.x + line.width + metrics.margin);
}

void lay_out_vertically(const std::vector<std::string>& texts, const BlockMetrics& metrics, FontStore& fonts,
                        TextBlockLayout& block) {
  // Columns of all texts are collected before any is placed, so a new text goes on in the same
  // band and the count per band is known.
  std::vector<std::string> columns;
  for (const std::string& text : texts) {
    for (std::string& line :
         wrap_text_lines(text, metrics.column_length_limit, metrics.column_inset, metrics.font_size, fonts)) {
      columns.push_back(std::move(line));
    }
  }
  const std::size_t per_band = metrics.columns_per_band(columns.size());
  float band_top = metrics.margin;
  for (std::size_t start = 0; start < columns.size(); start += per_band) {
    const std::size_t end = std::min(columns.size(), start + per_band);
    float longest = 0.0F;
    for (std::size_t i = start; i < end; ++i) {
      TextBlockLine column;
      // Measured before the text is moved out of columns below. The inset counts at both ends, and
      // the height never falls under one pixel.
      column.height = std::max(
          2.0F * metrics.column_inset + std::ceil(measured_width(fonts, columns[i], metrics.font_size)), 1.0F);
      column.x = metrics.margin + static_cast<float>(i - start) * metrics.column_width;
      column.y = band_top;
      column.width = metrics.column_width;
      column.text = std::move(columns[i]);
      longest = std::max(longest, column.height);
      block.width = std::max(block.width, column.x + metrics.column_width + metrics.margin);
      block.lines.push_back(std::move(column));
    }
    // A band takes at least the full column length, however short its columns are. At scale 1 the
    // first band starts at 12 and, with a longest column of 150, the next at 12 + 196 + 12 = 220.
    band_top += std::max(metrics.column_length_limit, longest) + metrics.margin;
  }
  // band_top already includes the margin below the last band; without columns it is just the top
  // margin and the minimum height applies.
  block.height = std::max(band_top, metrics.min_height);
}

}  // namespace

TextBlockLayout layout_text_block(const std::vector<std::string>& texts, bool vertical, float width, float scale,
                                  FontStore& fonts) {
  const BlockMetrics metrics(width, scale);
  TextBlockLayout block;
  // Set before the layout runs, because both directions only ever raise this width.
  block.width = width;
  block.font_size = metrics.font_size;
  block.scale = scale;
  block.vertical = vertical;
  if (vertical) {
    lay_out_vertically(texts, metrics, fonts, block);
  } else {
    lay_out_horizontally(texts, metrics, fonts, block);
  }
  return block;
}

}  // namespace tavn::settings_layout
