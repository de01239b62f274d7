// SPDX-License-Identifier: Apache-2.0
#include "gfx/window_text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/bidi_lines.h"
#include "gfx/text_shaping.h"
#include "gfx/word_wrap.h"
#include "platform/window_system/text_drawing.h"

namespace tavn {
namespace {

// Lays text out in lines of shaped runs and paints them. window_text_font fixes the pixel sizes
// first, layout_window_text then cuts the text and shapes the lines, and draw_window_text places
// them from those sizes. Wrapping, ellipsis cutting and the final lines are all measured by
// shape_line, so a width that was tested is the width that gets drawn.
constexpr std::string_view kEllipsis = "…";
constexpr std::int32_t kBoldWeight = 600;

// Trailing white space would otherwise widen a line and push right-aligned text away from the
// edge. Only ASCII space, tab and line breaks go; an ideographic space stays.
std::string_view without_trailing_space(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

BaseDirection base_of(std::uint32_t format) {
  return (format & kDtRtlReading) != 0 ? BaseDirection::RightToLeft : BaseDirection::LeftToRight;
}

// The line's bidirectional runs, each shaped with the font's face ahead of its script's chain.
ShapedLine shape_line(FontStore& store, const WindowTextFont& font, std::string_view text, BaseDirection base) {
  ShapedLine line;
  line.size = font.em;
  line.weight = font.weight;
  const FontFace* bold = font.weight == 2 ? load_system_cjk_font(store, kBoldChineseSystemFonts) : nullptr;
  for (const BidiRun& run : layout_bidi_lines(text, base)) {
    if (run.text.empty()) continue;
    const FontChain chain = window_font_chain(store, font.own, run.language);
    // A run with no font to draw it is left out and adds no width.
    if (chain.empty()) continue;
    ShapedLineRun shaped{shape_text(chain, run.text, font.em, run.rtl), bold};
    line.width += shaped.shaped.width;
    line.runs.push_back(std::move(shaped));
  }
  return line;
}

// The longest start of the text, cut between clusters, that fits with "…" after it.
std::string cut_with_ellipsis(FontStore& store, const WindowTextFont& font, std::string_view text, float width,
                              BaseDirection base) {
  const BidiLine runs = layout_bidi_lines(text, base);
  // The first run's language picks the chain used to find clusters. It decides only where cuts may
  // fall; the width of each candidate comes from shape_line, which chooses a chain per run.
  const Language language = runs.empty() ? Language::Latin : runs.front().language;
  const FontChain chain = window_font_chain(store, font.own, language);
  std::vector<std::size_t> cuts = chain.empty() ? std::vector<std::size_t>{} : cluster_offsets(chain, text, false);
  // Tried from the last offset back, so the first candidate that fits is the longest. Each is
  // shaped again with its "…", because shaping and run order can change the width.
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    std::string candidate(without_trailing_space(text.substr(0, *cut)));
    candidate += kEllipsis;
    if (shape_line(store, font, candidate, base).width <= width) return candidate;
  }
  // Returned even when "…" alone is wider than the limit, so the line is not left blank.
  return std::string(kEllipsis);
}

}  // namespace

std::optional<WindowTextFont> window_text_font(WindowFontFaces& faces, const FontDescription& font) {
  WindowTextFont text_font;
  text_font.own = faces.face_of_family(font.family);
  // Sizes come from the primary face even when the family was not found, while own stays null so
  // that runs use the default chain.
  const FontFace* primary = window_primary_face(faces, text_font.own);
  if (primary == nullptr) return std::nullopt;
  const FontMetrics metrics = window_face_metrics(*primary, font.height);
  text_font.em = window_font_em(*primary, font.height);
  text_font.ascent = metrics.ascent;
  // At least one pixel, so that successive lines still advance when the metrics round to 0.
  text_font.line_height = std::max(metrics.height, 1);
  text_font.weight = font.weight >= kBoldWeight ? 2 : 0;
  return text_font;
}

WindowTextLayout layout_window_text(FontStore& store, const WindowTextFont& font, std::string_view text,
                                    std::int32_t width, std::uint32_t format) {
  WindowTextLayout layout;
  layout.line_height = font.line_height;
  layout.ascent = font.ascent;
  const BaseDirection base = base_of(format);
  const auto limit = static_cast<float>(std::max(width, 0));
  std::string normalized = normalize_line_breaks(text);
  std::vector<std::string> lines;
  if ((format & kDtSingleLine) != 0) {
    // Breaks become spaces rather than vanishing, so the words on either side stay apart.
    std::replace(normalized.begin(), normalized.end(), '\n', ' ');
    std::replace(normalized.begin(), normalized.end(), '\r', ' ');
    lines.push_back(normalized);
    if ((format & kDtEndEllipsis) != 0 && shape_line(store, font, without_trailing_space(normalized), base).width > limit) {
      lines.back() = cut_with_ellipsis(store, font, normalized, limit, base);
    }
  } else if ((format & kDtWordBreak) != 0) {
    // Measured without trailing space, so a word whose closing space alone crosses the limit stays
    // on the line.
    lines = wrap_words(normalized, limit, [&](std::string_view line) {
      return shape_line(store, font, without_trailing_space(line), base).width;
    });
  } else {
    // Empty lines are kept: "a\n\nb" gives three lines, a final line feed adds an empty one, and
    // empty text gives one empty line.
    std::size_t start = 0;
    for (std::size_t end = normalized.find('\n'); ; end = normalized.find('\n', start)) {
      lines.push_back(normalized.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const std::string& line : lines) {
    layout.lines.push_back(shape_line(store, font, without_trailing_space(line), base));
    layout.width = std::max(layout.width, layout.lines.back().width);
  }
  return layout;
}

void draw_window_text(Pixmap& target, WindowPoint origin, const WindowTextLayout& layout, WindowRect rect,
                      std::uint32_t format, const Color& colour) {
  std::int32_t top = rect.top;
  // Centring needs both flags. A 28 pixel line in a 40 pixel rectangle moves down 6; in a 20 pixel
  // one it moves up 4, overflowing equally at both ends.
  if ((format & (kDtSingleLine | kDtVCenter)) == (kDtSingleLine | kDtVCenter)) {
    top += (rect.height() - layout.line_height) / 2;
  }
  for (const ShapedLine& line : layout.lines) {
    const float x = (format & kDtRight) != 0 ? static_cast<float>(rect.right) - line.width
                                              : static_cast<float>(rect.left);
    const auto baseline = static_cast<float>(top + layout.ascent);
    // Positions are computed in the rectangle's coordinates and moved to the target's by taking
    // off origin: x 10 with origin.x 10 is the target's column 0.
    draw_shaped_line(target, line, x - static_cast<float>(origin.x), baseline - static_cast<float>(origin.y), colour);
    top += layout.line_height;
  }
}

}  // namespace tavn
