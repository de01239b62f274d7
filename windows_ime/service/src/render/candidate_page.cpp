// SPDX-License-Identifier: Apache-2.0
// Laying out one page of a prepared list, or the expanded grid, and keeping what was laid out.
#include <algorithm>
#include <cmath>

#include "render/candidate_layout.h"
#include "render/candidate_layout_symbols.h"
#include "render/candidate_text_fit.h"

namespace tavn {
namespace {

// Interleaves two kinds of entry in one map: even slots hold single pages and odd slots hold
// grids, so page 3 is kept under 6 and the grid opened from it under 7.
std::uint64_t page_cache_key(bool expanded, std::uint64_t page) { return page * 2 + (expanded ? 1 : 0); }

// Ranges are half-open, so with pages [0,9) and [9,14) index 9 belongs to page 1. An index that no
// range holds falls back to page 0.
std::uint64_t page_holding(const std::vector<PageRange>& pages, std::uint64_t index) {
  for (std::uint64_t r = 0; r < pages.size(); ++r) {
    if (index >= pages[r].first && index < pages[r].second) return r;
  }
  return 0;
}

// The column length of traditional Mongolian texts: their longest word, at least the font size.
float column_length(const PreparedCandidates& p, PageRange range) {
  float length = p.font_size;
  for (std::uint64_t i = range.first; i < range.second && i < p.measures.size(); ++i) {
    length = std::max(length, p.measures[i].height);
  }
  return length;
}

// The widths may not together exceed the inner width: the widest share what the others leave.
std::optional<float> fair_cap(std::vector<float> widths, float inner) {
  // Ascending order makes one pass enough: a width below the equal share is granted in full and
  // what it leaves over raises the share of the wider ones. Widths 100, 200 and 600 in 600 give
  // shares of 200, 250 and 300, so the cap is 300 and the capped widths sum to exactly 600. With
  // 250 in place of 600 each width stays below its share and no cap is needed.
  std::sort(widths.begin(), widths.end());
  float budget = std::max(inner, 1.0F);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const float share = budget / static_cast<float>(widths.size() - i);
    if (widths[i] >= share) return share;
    budget -= widths[i];
  }
  return std::nullopt;
}

// Unscaled lengths that hold for the whole window. Cells run from the gap up to `right`, and
// `inner` is that span. `overflow` means there is a paging button, and `side` that it stands
// beside the cells rather than below them.
struct PageGeometry {
  float width = 0.0F;  // W
  float right = 0.0F;
  float inner = 0.0F;
  bool overflow = false;
  bool side = false;
};

// Sizes the window from the reference page alone, so a grid keeps the width of the page it was
// opened from, however wide its other candidates are.
PageGeometry page_geometry(const PreparedCandidates& p, const LayoutSymbols& s, PageRange reference, bool expanded,
                           float column) {
  const bool mvf = p.language == Language::Mvf;
  float content = 0.0F;
  if (mvf) {
    const float room = p.max_width - 12.0F - (p.paging ? p.strip : 0.0F);
    // At least one column, so that a narrow window still gives each text some width. Lines beyond
    // this count add no width, because column_cells stacks them in further blocks.
    const float max_columns = std::max(std::floor(room / p.column_width), 1.0F);
    for (std::uint64_t i = reference.first; i < reference.second; ++i) {
      const auto lines = static_cast<float>(wrap_columns(p.chain, p.texts[i], s.t, column).size());
      content += std::min(lines, max_columns) * p.column_width;
    }
  } else {
    for (std::uint64_t i = reference.first; i < reference.second; ++i) {
      // A list is as wide as its widest cell, a row as wide as all its cells together.
      content = p.vertical ? std::max(content, p.measures[i].width) : content + p.measures[i].width;
    }
  }
  content += 2.0F * p.gap;
  PageGeometry g;
  g.overflow = p.paging || p.max_width < content;
  // The strip is added here and taken off again in `right`, so the cells keep their measured room:
  // cells of 300 with a gap of 6 and a strip of 30 give a width of 342, a right edge of 306 and an
  // inner width of 300. Once the maximum width cuts the total, the cells lose the room instead.
  if ((!p.vertical || mvf) && g.overflow) content += p.strip;
  g.width = std::ceil(std::min(content, p.max_width));
  g.side = expanded || !p.vertical || mvf;
  // The lower bounds here and on the next line keep the inner width at 1 or more, even when gaps
  // and strip use up the whole window.
  g.right = std::max(g.width - p.gap - (g.side && g.overflow ? p.strip : 0.0F), p.gap + 1.0F);
  g.inner = std::max(g.right - p.gap, 1.0F);
  return g;
}

// Widths and heights run parallel, one entry per candidate of the range, in the same order as the
// lines appended to the layout.
struct Cells {
  std::vector<float> widths;
  std::vector<float> heights;
  float row_height = 0.0F;  // RH
};

// Gives each candidate a width and breaks its text to fit. The lines go straight into the layout,
// while the sizes go back to lay_out for placing.
Cells text_cells(const PreparedCandidates& p, const LayoutSymbols& s, PageRange range, bool expanded,
                 const PageGeometry& g, CandidateTextLayout& out) {
  Cells cells;
  cells.row_height = 1.2F * s.t + 2.0F * s.k;
  std::vector<float> measured;
  for (std::uint64_t i = range.first; i < range.second; ++i) {
    // The tallest measured candidate sets the line height for the whole range, so single-line
    // cells come out equally high.
    cells.row_height = std::max(cells.row_height, p.measures[i].height);
    measured.push_back(p.measures[i].width);
  }
  // At font size 18 with an inset of 5 the row height is at least 31.6, so a line takes ceil(21.6)
  // = 22. One line then makes a cell of 32, two lines a cell of 54.
  const float line_height = std::ceil(cells.row_height - 2.0F * s.k);
  out.line_height = line_height;
  std::optional<float> cap;
  // Only a plain row must fit its cells side by side. List cells take the full inner width and
  // grid cells snap to fixed fractions of it.
  if (!expanded && !p.vertical) cap = fair_cap(measured, g.inner);
  const float quarter = std::max(g.inner / 4.0F, 1.0F);
  const float half = std::max(g.inner / 2.0F, 1.0F);
  const bool rtl = written_right_to_left(p.language);
  for (std::size_t n = 0; n < measured.size(); ++n) {
    const float m = measured[n];
    float width = g.inner;
    if (expanded) {
      // Quarter, half or full width lets grid cells line up across rows: with an inner width of
      // 400, measures of 90, 150 and 250 become 100, 200 and 400.
      width = m <= quarter ? quarter : m <= half ? half : g.inner;
    } else if (!p.vertical) {
      width = cap ? std::min(m, *cap) : m;
    }
    const std::string& text = p.texts[range.first + n];
    // What the index label and its spacing leave for the text. It has to subtract the same amounts
    // as label_part, or text would be broken at a width the cell doesn't have.
    const float area = std::max(width - std::max(s.u, s.g + 2.0F) - p.nine_width - 4.0F, 1.0F);
    std::vector<std::string> lines;
    // The comparison with the measured width comes first because it is cheap; the text is shaped
    // again only when its cell was made narrower than measured.
    if (width >= m || text_width(p.chain, text, s.t, rtl) <= area) {
      lines.push_back(text);
    } else {
      lines = break_cell_text(p.chain, text, s.t, rtl, area);
    }
    cells.widths.push_back(width);
    cells.heights.push_back(static_cast<float>(lines.size()) * line_height + 2.0F * s.k);
    out.lines.push_back(std::move(lines));
  }
  return cells;
}

// Stands a text's lines side by side as columns. When they don't all fit the inner width, the rest
// go into further blocks below the first.
Cells column_cells(const PreparedCandidates& p, const LayoutSymbols& s, PageRange range, const PageGeometry& g,
                   float column, CandidateTextLayout& out) {
  Cells cells;
  // Leaves room above the columns for the cell's label.
  const float first_top = (p.header_kind ? s.k : s.v) + 1.4F * s.label;
  for (std::uint64_t i = range.first; i < range.second; ++i) {
    std::vector<std::string> lines = wrap_columns(p.chain, p.texts[i], s.t, column);
    // A text without lines gives 0 here, which is harmless: the loop below doesn't run and the
    // cell keeps only its label room.
    const std::size_t per_block =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(std::floor(g.inner / p.column_width), 1.0F)), lines.size());
    std::vector<float> tops;
    float top = first_top;
    float end = first_top;
    // `end` leaves out the spacing after the last block. Five lines at two per block, starting at
    // 17 with block lengths 80, 60 and 40 and spacing 10, get tops 17, 17, 107, 107 and 177 and
    // end at 217.
    for (std::size_t start = 0; start < lines.size(); start += per_block) {
      float length = 0.0F;
      const std::size_t stop = std::min(lines.size(), start + per_block);
      for (std::size_t l = start; l < stop; ++l) {
        length = std::max(length, std::ceil(text_width(p.chain, lines[l], s.t, false)) + 2.0F);
        // One top is stored per line, not per block, so that tops and lines share an index. They
        // are relative to the cell and stay valid when the cell moves.
        tops.push_back(top);
      }
      end = top + length;
      top = end + s.g;
    }
    cells.widths.push_back(static_cast<float>(per_block) * p.column_width);
    cells.heights.push_back(end + s.k);
    out.column_tops.push_back(std::move(tops));
    out.lines.push_back(std::move(lines));
  }
  return cells;
}

// `key` must be a valid page index. The page list and page number of the result are left for the
// caller to fill in.
CandidateTextLayout lay_out(const PreparedCandidates& p, bool expanded, std::uint64_t key) {
  const LayoutSymbols s = layout_symbols(p);
  const bool mvf = p.language == Language::Mvf;
  const bool rtl = written_right_to_left(p.language);
  CandidateTextLayout out;
  out.metrics = p.metrics;
  const PageRange reference = p.pages[key];
  const PageRange range = expanded ? PageRange{0, p.texts.size()} : reference;
  // Taken from the reference page in the grid too, since page_geometry counts that page's columns
  // with the same length.
  const float column = column_length(p, reference);
  const PageGeometry g = page_geometry(p, s, reference, expanded, column);
  const Cells cells = mvf ? column_cells(p, s, range, g, column, out) : text_cells(p, s, range, expanded, g, out);
  if (mvf) {
    out.column_length = column;
    out.column_width = p.column_width;
  }

  float x = p.gap;
  float y = p.gap;
  float row = 0.0F;
  const bool list = p.vertical && !expanded && !mvf;
  for (std::size_t n = 0; n < cells.widths.size(); ++n) {
    float width = cells.widths[n];
    if (list) width = g.width - 2.0F * p.gap;
    // The small tolerance keeps rounding from pushing out a cell that exactly fills the row, such
    // as the fourth quarter-width cell. A plain row never wraps, because fair_cap has already made
    // it fit.
    const bool wraps = list || ((expanded || mvf || p.vertical) && x + width > g.right + 0.01F);
    // A cell at the start of a row stays there even if it is too wide, otherwise it would leave an
    // empty row behind.
    if (x > p.gap && wraps) {
      y += row;
      row = 0.0F;
      x = p.gap;
    }
    // Positions are counted left to right and mirrored only here: in a window of 300, a cell of 80
    // at x = 6 lands at 214. This also moves the free strip to the left, where the button is then
    // put.
    const float left = rtl ? g.width - x - width : x;
    out.cells.push_back({left, y, width, cells.heights[n]});
    x += width;
    row = std::max(row, cells.heights[n]);
  }
  float height = std::ceil(y + row + p.gap);

  if (g.overflow) {
    float bx = 0.0F;
    float by = 0.0F;
    // Beside the cells, the button is centred on the first text row, or starts level with the
    // first cell's columns for traditional Mongolian. Below a list it needs extra height of its
    // own.
    if (g.side) {
      by = mvf ? (p.header_kind ? s.k : s.v) + 1.4F * s.label + p.gap
               : p.gap + (cells.row_height - kPagingButtonSide) / 2.0F;
      bx = rtl ? s.g / 2.0F + p.gap : g.width - p.gap - p.strip + (p.strip - kPagingButtonSide) / 2.0F;
    } else {
      bx = rtl ? s.g / 2.0F + p.gap : g.width - p.gap - kPagingButtonSide - s.g / 2.0F;
      by = height + s.k / 2.0F;
      height += std::ceil(s.k + kPagingButtonSide);
    }
    height = std::max(height, std::ceil(p.gap + by + kPagingButtonSide));
    out.paging_button = LayoutRect{bx, by, kPagingButtonSide, kPagingButtonSide};
  }
  // Done last so that cells and button move down together. At font size 18 with an inset of 5 the
  // band is ceil(27.5) = 28.
  if (p.header_kind) {
    const float band = std::ceil(1.25F * s.t + s.k);
    for (LayoutRect& cell : out.cells) cell.y += band;
    if (out.paging_button) out.paging_button->y += band;
    height += band;
  }
  out.width = g.width;
  out.height = height;
  return out;
}

}  // namespace

// Serves repeated requests from the cache and calls lay_out only for a page or grid not seen yet.
// A selection past the end counts as the last candidate.
CandidateTextLayout layout_candidate_text(CandidateLayoutCache& cache, bool expanded, std::uint64_t selected) {
  if (!cache.prepared || cache.prepared->texts.empty() || cache.prepared->pages.empty()) return CandidateTextLayout{};
  const PreparedCandidates& p = *cache.prepared;
  const std::uint64_t count = p.texts.size();
  const std::uint64_t r = page_holding(p.pages, std::min(selected, count - 1));
  std::uint64_t key = r;
  if (expanded) {
    // The anchor is set when the grid opens and kept until a call that isn't expanded, so moving
    // the selection through the grid doesn't change its width.
    if (!cache.expanded_anchor) cache.expanded_anchor = r;
    key = *cache.expanded_anchor;
  } else {
    cache.expanded_anchor.reset();
  }
  if (key >= p.pages.size()) key = 0;
  const std::uint64_t slot = page_cache_key(expanded, key);
  if (const auto found = cache.pages.find(slot); found != cache.pages.end()) return *found->second;
  CandidateTextLayout layout = lay_out(p, expanded, key);
  // The grid is reported as a single page over all candidates, hence page 0 whatever page it was
  // opened from.
  layout.pages = expanded ? std::vector<PageRange>{{0, count}} : p.pages;
  layout.page = expanded ? 0 : r;
  // The cache keeps its own copy, so a caller may change the returned layout without affecting
  // later calls.
  cache.pages.emplace(slot, std::make_shared<const CandidateTextLayout>(layout));
  return layout;
}

}  // namespace tavn
