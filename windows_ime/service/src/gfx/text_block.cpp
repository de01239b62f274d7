// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_block.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

#include "gfx/bidi_lines.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

// Breaks a text into positioned line boxes for a pane, by one of two paths. Vertical text goes
// through the word wrapper and becomes columns running left to right, while horizontal text is cut
// into segments at permitted break points and filled greedily. Both measure candidates with the
// same width function and store, then report a content size that includes padding.
// `layout_text_block` supplies the scaled padding and widens the result to the viewport.
float rnd(float v) { return std::round(v); }

float width_of(FontStore& store, std::string_view text, float size) { return text_advance(store, text, size, 0); }

bool is_word_gap(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A segment may end a line after it: after a space, a tab or a carriage return, after a Tibetan
// tsheg, and after any CJK character, which wraps without spaces.
TextBlockLayout vertical_columns(std::string_view text, float vh, float s, float p, float l, FontStore& store) {
  TextBlockLayout block;
  const float size = rnd(17.0F * s);
  // A column has room for at least two font sizes even in a very low pane. With a height of 200 at
  // scale 1, the padding is 12 and the limit is 176.
  const float limit = std::max(vh - 2.0F * p, 2.0F * size);
  float longest = limit;
  float right = 0.0F;
  const std::vector<std::string> columns = wrap_text_lines(text, limit, l, size, store);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Adds back the inset that the wrapper took off at both ends, so a wrapped column comes out
    // about as long as the limit.
    const float length = std::ceil(width_of(store, columns[i], size)) + 2.0F * l;
    TextBlockLine line;
    line.text = columns[i];
    // Columns advance by font size plus padding: at scale 1 they start at 12, 41, 70 and so on.
    line.x = p + static_cast<float>(i) * (size + p);
    line.y = p;
    line.width = size + p;
    line.height = std::max(length, 1.0F);
    longest = std::max(longest, length);
    right = std::max(right, line.x + line.width + p);
    block.lines.push_back(std::move(line));
  }
  // `longest` started at the limit, so short columns still give a block as high as the pane. A
  // single word longer than the limit makes it higher and so scrollable.
  block.height = std::max(p + longest + p, rnd(84.0F * s));
  block.width = right;
  block.font_size = size;
  return block;
}

TextBlockLayout horizontal_lines(std::string_view text, float vw, float s, float p, FontStore& store) {
  TextBlockLayout block;
  const float size = rnd(15.0F * s);
  const float h = rnd(20.0F * s);
  const float available = std::max(vw - 2.0F * p, 1.0F);
  // One direction, taken from the first paragraph, applies to every line of the block.
  const bool rtl = first_paragraph_rtl(text);
  std::vector<std::string> lines;
  std::string current;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t offset = 0;
  std::int64_t segment_start = 0;
  // Puts a segment on the current line, or starts a new line if it would overflow. An empty line
  // accepts a segment of any width, so an overlong one stands alone instead of being split. The
  // width tested includes the segment's trailing space.
  const auto add_segment = [&](std::string_view segment) {
    if (segment.empty()) return;
    if (!current.empty() && width_of(store, current + std::string(segment), size) > available) {
      lines.push_back(std::move(current));
      current.clear();
    }
    current += segment;
  };
  while (offset < length) {
    const std::int64_t start = offset;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, length, c);
    if (c == '\n') {
      // The segment stops before the newline, which is not stored. The line is pushed even when
      // empty, so blank lines are kept here, unlike in `wrap_text_lines`.
      add_segment(text.substr(static_cast<std::size_t>(segment_start), static_cast<std::size_t>(start - segment_start)));
      lines.push_back(std::move(current));
      current.clear();
      segment_start = offset;
    } else if (ends_wrap_segment(static_cast<char32_t>(c))) {
      // Looks one character ahead without moving `offset`. For "好。" the break after 好 is skipped,
      // and the segment ends after the full stop, keeping both on one line. At the end of the text
      // `peek` stays equal to `offset` and the segment simply ends.
      std::int64_t peek = offset;
      UChar32 next = 0;
      if (peek < length) U8_NEXT(bytes, peek, length, next);
      if (peek > offset && never_starts_line(static_cast<char32_t>(next))) continue;
      add_segment(text.substr(static_cast<std::size_t>(segment_start), static_cast<std::size_t>(offset - segment_start)));
      segment_start = offset;
    }
  }
  // Adds what follows the last break. The push after it means that an empty text gives one empty
  // line and a final newline gives an empty last line.
  add_segment(text.substr(static_cast<std::size_t>(segment_start)));
  lines.push_back(std::move(current));

  std::vector<float> widths;
  widths.reserve(lines.size());
  for (const std::string& line : lines) widths.push_back(width_of(store, line, size));
  // Right-to-left lines share one right edge, that of the widest line when one overflows the view.
  const float right_edge = std::max(available, widths.empty() ? 0.0F : *std::max_element(widths.begin(), widths.end()));
  float right = 0.0F;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TextBlockLine line;
    line.width = widths[i];
    // Text that runs right to left starts at the shared right edge, so a shorter line gets a
    // larger x.
    line.x = rtl ? p + right_edge - line.width : p;
    line.y = p + static_cast<float>(i) * h;
    line.height = h;
    line.rtl = rtl;
    line.text = std::move(lines[i]);
    right = std::max(right, line.x + line.width + p);
    block.lines.push_back(std::move(line));
  }
  // The floor of 84 units equals three lines at scale 1: 12 + 3 × 20 + 12. A fourth line raises
  // the height to 104.
  block.height = std::max(p + static_cast<float>(block.lines.size()) * h + p, rnd(84.0F * s));
  block.width = right;
  block.font_size = size;
  return block;
}

}  // namespace

std::vector<std::string> wrap_text_lines(std::string_view text, float limit, float inset, float font_size,
                                         FontStore& store) {
  const float usable = limit - 2.0F * inset;
  std::vector<std::string> lines;
  std::size_t line_start = 0;
  // `line_start` may equal the text's size after a final newline. The substring is then empty and
  // the loop ends, as no further newline is found.
  while (line_start <= text.size()) {
    const std::size_t feed = text.find('\n', line_start);
    const std::string_view line =
        text.substr(line_start, feed == std::string_view::npos ? std::string_view::npos : feed - line_start);
    std::string current;
    std::size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && is_word_gap(line[at])) ++at;
      std::size_t end = at;
      while (end < line.size() && !is_word_gap(line[end])) ++end;
      // Reached when nothing but gap characters remained, so trailing spaces add no word.
      if (end == at) break;
      const std::string_view word = line.substr(at, end - at);
      at = end;
      if (current.empty()) {
        current = word;
        continue;
      }
      std::string longer = current + " " + std::string(word);
      // Measures the whole joined line rather than adding up word widths, since shaping and the
      // space affect the result.
      if (width_of(store, longer, font_size) > usable) {
        lines.push_back(std::move(current));
        current = word;
      } else {
        current = std::move(longer);
      }
    }
    // A source line without words adds nothing, so blank lines vanish from vertical text.
    if (!current.empty()) lines.push_back(std::move(current));
    if (feed == std::string_view::npos) break;
    line_start = feed + 1;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

TextBlockLayout layout_text_block(std::string_view text, bool vertical, float viewport_width, float viewport_height,
                                  float scale, FontStore& store) {
  const float p = rnd(12.0F * scale);
  const float l = rnd(2.0F * scale);
  TextBlockLayout block = vertical ? vertical_columns(text, viewport_height, scale, p, l, store)
                                   : horizontal_lines(text, viewport_width, scale, p, store);
  // The block is never narrower than the pane, but its height is left as the chosen path computed
  // it.
  block.width = std::max(viewport_width, block.width);
  block.scale = scale;
  block.vertical = vertical;
  return block;
}

bool never_starts_line(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF01:
    case 0xFF09: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0xFF5D:
    case 0x2026: case 0x0F0D: case 0x0F0E:
      return true;
    default:
      return false;
  }
}

bool ends_wrap_segment(char32_t c) {
  // The tested ranges also contain CJK punctuation and fullwidth forms, so a closing mark can
  // itself end a segment. The Tibetan shad and the ellipsis lie outside them and allow no break
  // after themselves.
  return c == U' ' || c == U'\t' || c == U'\r' || c == 0x0F0B || (c >= 0x2E80 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace tavn
