#include "render/candidate_layout.h"

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

class EmPerCharacter final : public TextMeasure {
 public:
  float text_width(std::string_view text, float font_size, bool) const override {
    return static_cast<float>(count_chars(text)) * font_size;
  }
};

void page_rows(const LaidOutRows& laid, PageLayout& layout) {
  layout.pages.clear();
  const bool horizontal = laid.orientation == CandidateOrientation::Horizontal;
  std::uint64_t first = 0;
  float used = 0.0F;
  for (std::uint64_t i = 0; i < laid.rows.size(); ++i) {
    const float width = laid.rows[i].width;
    const bool full = i - first == kRowsPerPage || (horizontal && i > first && used + width > laid.candidate_width);
    if (full) {
      layout.pages.emplace_back(first, i);
      first = i;
      used = 0.0F;
    }
    used += width;
  }
  layout.pages.emplace_back(first, laid.rows.size());
}

void grid_cells(const LaidOutRows& laid, PageLayout& layout) {
  layout.cells.reserve(laid.rows.size());
  float x = 0.0F;
  float y = 0.0F;
  for (const LaidOutRow& row : laid.rows) {
    if (x > 0.0F && x + row.width > laid.candidate_width) {
      x = 0.0F;
      y += laid.line_height;
    }
    layout.cells.push_back({x, y, row.width});
    x += row.width;
  }
}

}  // namespace

const TextMeasure& em_per_character_measure() {
  static const EmPerCharacter measure;
  return measure;
}

const TextMeasure& current_text_measure() { return em_per_character_measure(); }

LaidOutRows draw_text_runs(Language, const std::vector<LayoutRowText>& rows, const TextRunOptions& options,
                           const TextMeasure& measure) {
  LaidOutRows laid;
  laid.orientation = options.orientation;
  laid.candidate_width = options.candidate_width;
  laid.has_more = options.has_more;
  laid.palette = options.palette;
  const auto font_size = static_cast<float>(options.font_size);
  const float padding = 2.0F * static_cast<float>(options.padding);
  laid.line_height = font_size + padding;
  laid.rows.reserve(rows.size());
  for (const LayoutRowText& row : rows) {
    laid.rows.push_back({measure.text_width(row.text, font_size, options.emoji_font) + padding, laid.line_height});
  }
  return laid;
}

PageLayout layout_candidate_text(const LaidOutRows& rows, bool expanded, std::uint64_t selected) {
  PageLayout layout;
  if (rows.rows.empty()) return layout;
  page_rows(rows, layout);
  layout.page_count = layout.pages.size();
  const std::uint64_t at = selected < rows.rows.size() ? selected : rows.rows.size() - 1;
  for (std::uint64_t page = 0; page < layout.pages.size(); ++page) {
    if (at >= layout.pages[page].first && at < layout.pages[page].second) layout.current_page = page;
  }
  if (expanded) grid_cells(rows, layout);
  return layout;
}

}  // namespace tavn
