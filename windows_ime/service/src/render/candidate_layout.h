#pragma once
// The candidate window's layout of a list: each row measured, rows packed into pages of the
// candidate width (at most 9 a page), and the cells of the expanded grid, whose lines are the
// candidate width wide. Text is measured by a TextMeasure; the painters bring one that shapes with
// the loaded fonts, until then each character is one em of the font size.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/theme_palette.h"
#include "language/language.h"
#include "settings/settings_values.h"

namespace tavn {

inline constexpr std::uint64_t kRowsPerPage = 9;

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The advance of text in pixels at font_size.
  virtual float text_width(std::string_view text, float font_size, bool emoji_font) const = 0;
};

// One em of font_size per character.
const TextMeasure& em_per_character_measure();

// The measure the layouts use: the em measure until the painters install theirs.
const TextMeasure& current_text_measure();

// What a row is laid out from: the text the window shows.
struct LayoutRowText {
  std::string text;
};

struct LaidOutRow {
  float width = 0.0F;  // the text's advance and the padding on both sides
  float height = 0.0F;
};

struct LaidOutRows {
  std::vector<LaidOutRow> rows;
  CandidateOrientation orientation = CandidateOrientation::Horizontal;
  float candidate_width = 0.0F;
  float line_height = 0.0F;
  bool has_more = false;
  ThemeColors palette;
};

struct GridCell {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct PageLayout {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pages{{0, 0}};  // (first row, end row)
  std::uint64_t current_page = 0;
  std::uint64_t page_count = 1;
  std::vector<GridCell> cells;  // one per row, the expanded grid's
  friend bool operator==(const PageLayout&, const PageLayout&) = default;
};

struct TextRunOptions {
  CandidateOrientation orientation = CandidateOrientation::Horizontal;
  std::uint8_t font_size = 18;
  bool emoji_font = false;
  bool has_more = false;
  float candidate_width = 900.0F;
  std::uint8_t padding = 10;
  ThemeColors palette;
};

// Measures every row; the caller holds the process-wide font lock.
LaidOutRows draw_text_runs(Language language, const std::vector<LayoutRowText>& rows, const TextRunOptions& options,
                           const TextMeasure& measure = current_text_measure());

// Pages the laid-out rows for the selected row: the page holding it is current.
PageLayout layout_candidate_text(const LaidOutRows& rows, bool expanded, std::uint64_t selected);

}  // namespace tavn
