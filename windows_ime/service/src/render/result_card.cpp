// SPDX-License-Identifier: Apache-2.0
#include "render/result_card.h"

#include <algorithm>
#include <cmath>

#include "gfx/candidate_cell.h"
#include "gfx/candidate_skins.h"
#include "gfx/candidate_surface.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "language/language.h"
#include "render/text_language.h"

namespace tavn {
namespace {

constexpr std::string_view kEllipsis = "…";

// Widths are estimated in units of the body size, so that wrapping is one pass with no shaping.
constexpr double kNarrowUnits = 0.55;  // a character below U+0080
constexpr double kWideUnits = 1.0;     // any other

double estimated_units(char32_t c) { return c < 0x80 ? kNarrowUnits : kWideUnits; }

// Breaks at any character, not at spaces, and always appends at least one piece, so an empty line
// in the body stays as an empty line on the card.
void wrap_line(std::string_view line, double limit, std::vector<std::string>& out) {
  std::string piece;
  double sum = 0.0;
  while (!line.empty()) {
    std::string_view bytes;
    const double units = estimated_units(take_code_point(line, bytes));
    // The test for an empty piece lets a character through even if it alone exceeds the limit;
    // without it an empty line would be pushed first.
    if (sum + units > limit && !piece.empty()) {
      out.push_back(std::move(piece));
      piece.clear();
      sum = 0.0;
    }
    piece.append(bytes);
    sum += units;
  }
  out.push_back(std::move(piece));
}

struct Placed {
  Language language;
  double x;
  bool rtl;
};

// script_language gives Ug for each of its Arabic blocks, so this one comparison covers them all.
bool has_arabic_letter(std::string_view text) {
  while (!text.empty()) {
    if (script_language(take_code_point(text)) == Language::Ug) return true;
  }
  return false;
}

// Right-to-left languages stand against the right margin, everything else against the left. Only
// a text with Arabic letters is shaped right to left: a Latin or Chinese one that is right-aligned
// because of the interface language would come out with its letters reversed.
Placed place_text(FontStore& fonts, std::string_view text, double size, const ResultCardMetrics& m) {
  const Language language = guess_text_language(text);
  if (!written_right_to_left(language)) return {language, m.margin, false};
  const bool rtl = has_arabic_letter(text);
  const double width = shaped_text_width(fonts, language, text, static_cast<float>(size), rtl, 0);
  // The left edge is the right margin less the shaped width: at width 380 and margin 8, a text 100
  // wide starts at 272. A text too wide for the card starts at the left margin instead of at a
  // negative position.
  return {language, std::max(m.margin, m.width - m.margin - width), rtl};
}

void draw_text(Pixmap& target, FontStore& fonts, std::string_view text, double baseline, double size,
               const Color& colour, const ResultCardMetrics& m) {
  if (text.empty()) return;
  const Placed placed = place_text(fonts, text, size, m);
  draw_text_run(target, fonts, placed.language, text, static_cast<float>(placed.x), static_cast<float>(baseline),
                static_cast<float>(size), colour, placed.rtl, 0);
}

}  // namespace

ResultCardSurface result_card_surface(const ThemeColors& skin) {
  return {skin, at_alpha(skin.accent_text, 0.78F), skin.accent_text};
}

// The values are listed in the order of the struct's fields. At 96 DPI the scale is 1 and the line
// height is round(33.6) = 34; at 48 DPI or less the scale is 0.5, so the width is 190 and the
// margin 4.
ResultCardMetrics result_card_metrics(std::uint32_t dpi) {
  const double s = static_cast<double>(std::max<std::uint32_t>(dpi, 48)) / 96.0;
  return {s,
          std::round(8.0 * s),
          11.0 * s,
          14.0 * s,
          std::round(42.0 * s * 0.8),
          std::round(380.0 * s),
          std::round(18.0 * s)};
}

std::vector<std::string> result_card_lines(std::string_view body, std::uint32_t dpi) {
  const ResultCardMetrics m = result_card_metrics(dpi);
  // The inner width in units of the body size, as estimated_units counts them. At 96 DPI it is
  // (380 - 16) / 14 = 26, which holds 26 wide characters or 47 narrow ones (25.85).
  const double limit = (m.width - 2.0 * m.margin) / m.body_size;
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = body.find('\n');
    std::string_view line = body.substr(0, end);
    // A CR LF break is cut at the line feed, which leaves the carriage return at the end of the
    // line.
    if (line.ends_with('\r')) line.remove_suffix(1);
    wrap_line(line, limit, lines);
    // The last line has no line feed after it, so the loop ends after wrapping and not before; an
    // empty body thus gives one empty line.
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  if (lines.size() > kResultCardMaxLines) {
    lines.resize(kResultCardMaxLines);
    lines.back().append(kEllipsis);
  }
  return lines;
}

std::uint32_t result_card_height(const ResultCardMetrics& m, std::size_t line_count) {
  const double rows = static_cast<double>(std::max<std::size_t>(line_count, 1));
  // The rows are the body lines plus one for the title. At 96 DPI one body line gives 18 + 34 + 34
  // + 16 = 102 pixels.
  return static_cast<std::uint32_t>(std::ceil(m.bottom_band + rows * m.line_height + m.line_height + 2.0 * m.margin));
}

std::optional<CandidateLayout> paint_result_card(const ResultCard& card, FontStore& fonts) {
  const ResultCardMetrics m = result_card_metrics(card.dpi);
  if (m.width > static_cast<double>(kMaxPixmapWidth)) return std::nullopt;
  const std::vector<std::string> lines = result_card_lines(card.body, card.dpi);
  // The same sum as in result_card_height, but not rounded up, since the footer's baseline is
  // placed from it. The two must change together, or the footer drifts from the bottom edge.
  const double height = m.bottom_band + static_cast<double>(std::max<std::size_t>(lines.size(), 1)) * m.line_height +
                        m.line_height + 2.0 * m.margin;
  const auto width_px = std::max<std::uint32_t>(static_cast<std::uint32_t>(m.width), 1);
  const auto height_px = std::max<std::uint32_t>(result_card_height(m, lines.size()), 1);
  std::optional<Pixmap> picture = Pixmap::create(width_px, height_px);
  if (!picture) return std::nullopt;

  const ThemeColors& skin = card.surface.skin;
  const float s = static_cast<float>(m.scale);
  // The painters take the corner radius in DIPs and scale it themselves.
  const auto radius = static_cast<std::uint8_t>(std::clamp(std::lround(skin_spec().surface.radius), 0L, 255L));
  const PixelRect whole{0.0F, 0.0F, static_cast<float>(width_px), static_cast<float>(height_px)};
  paint_candidate_surface(*picture, skin, s, radius);
  paint_candidate_cell(*picture, whole, skin, s, radius, true, false);

  const double h = m.line_height;
  // Baselines lie 0.7 of a line height below the top of their row. At 96 DPI the title's is at 8 +
  // 23.8 = 31.8 and the first body line's is one row lower, at 65.8.
  draw_text(*picture, fonts, card.title, m.margin + 0.7 * h, m.small_size, card.surface.title, m);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    draw_text(*picture, fonts, lines[i], m.margin + h + 0.7 * h + static_cast<double>(i) * h, m.body_size,
              card.surface.body, m);
  }
  draw_text(*picture, fonts, card.footer, height - m.margin - 0.2 * m.small_size, m.small_size, card.surface.title,
            m);

  return CandidateLayout{std::move(*picture), {whole}, {}, std::nullopt, s, radius};
}

}  // namespace tavn
