// SPDX-License-Identifier: Apache-2.0
// Flowing items into lines (greedily, or balanced so that the lines come out about equally full)
// and placing them as hit items.
#include <algorithm>

#include "layout/row_layouts.h"

namespace tavn::settings_layout {

// Answers the item indices line by line. With three widths of 40, a gap of 10 and a maximum of
// 100, two items take 90 and a third would need 140, giving {0, 1} and {2}. An item wider than the
// maximum gets a line to itself; no items give no lines.
std::vector<std::vector<std::size_t>> flow_rows(const std::vector<ItemSize>& sizes, float max_width, float gap) {
  std::vector<std::vector<std::size_t>> lines;
  float line_width = 0.0F;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const float width = sizes[i].width;
    if (!lines.empty() && max_width >= line_width + gap + width) {
      lines.back().push_back(i);
      line_width += gap + width;
    } else {
      lines.push_back({i});
      line_width = width;
    }
  }
  return lines;
}

// Searches for the narrowest width that needs no more lines than the greedy flow. Four widths of
// 40 with a gap of 10 and a maximum of 150 flow as 3 + 1; narrowed to about 90 they become 2 + 2.
std::vector<std::vector<std::size_t>> balance_rows(const std::vector<ItemSize>& sizes, float max_width, float gap) {
  std::vector<std::vector<std::size_t>> lines = flow_rows(sizes, max_width, gap);
  if (lines.size() <= 1) return lines;
  float lo = 0.0F;
  for (const ItemSize& size : sizes) lo = std::max(lo, size.width);
  float hi = max_width;
  constexpr int kHalvings = 16;
  for (int step = 0; step < kHalvings; ++step) {
    const float mid = (lo + hi) / 2.0F;
    if (flow_rows(sizes, mid, gap).size() > lines.size()) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  // The upper bound is used because it has kept the line count at every step; the lower one may
  // need a line more.
  return flow_rows(sizes, hi, gap);
}

// Answers the bottom of the last line, or start_y when there are no items.
float flow_items(PageLayout& layout, const std::vector<ItemSize>& sizes, float start_x, float available_width,
                 float start_y, float gap, std::uint64_t row, HitKind kind, std::size_t regular_count) {
  float x = start_x;
  float y = start_y;
  float line_height = 0.0F;
  bool line_empty = true;
  const float right_edge = start_x + available_width;
  // A buttons row's trailing switch toggles the row's setting; its sub names the last button.
  const std::uint64_t switch_sub = regular_count > 0 ? regular_count - 1 : 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const ItemSize size = sizes[i];
    // The first item is placed even if it is too wide. The item that causes a break opens the new
    // line at once, so line_empty never has to be set again.
    if (!line_empty && x + size.width > right_edge) {
      y += line_height + gap;
      x = start_x;
      line_height = 0.0F;
    }
    line_empty = false;
    // With three buttons and a switch, regular_count is 3: item 3 becomes the switch and carries
    // sub 2.
    const bool trailing_switch = kind == HitKind::SideButtonHit && i >= regular_count;
    layout.items.push_back(HitItem{trailing_switch ? HitKind::SwitchHit : kind, row, trailing_switch ? switch_sub : i,
                                   Rect{x, y, size.width, size.height}});
    line_height = std::max(line_height, size.height);
    x += size.width + gap;
  }
  return y + line_height;
}

}  // namespace tavn::settings_layout
