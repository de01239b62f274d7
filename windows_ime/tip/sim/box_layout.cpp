// SPDX-License-Identifier: Apache-2.0
#include "sim/box_layout.h"

#include <algorithm>

namespace tavn::sim {
namespace {

// The box of the unit at position; a position past the text's last unit has the box it would.
tsf::RECT box_of(const BoxLayout& layout, std::size_t position) {
  const std::size_t line = layout.units_per_line == 0 ? 0 : position / layout.units_per_line;
  const std::size_t column = layout.units_per_line == 0 ? position : position % layout.units_per_line;
  const auto x = layout.left + static_cast<tsf::LONG>(column) * layout.box_width;
  const auto y = layout.top + static_cast<tsf::LONG>(line) * layout.box_height;
  return tsf::RECT{x, y, x + layout.box_width, y + layout.box_height};
}

}  // namespace

tsf::RECT text_extent(const BoxLayout& layout, const Anchors& range) {
  tsf::RECT extent = box_of(layout, range.start);
  if (range.end <= range.start) {
    extent.right = extent.left;
    return extent;
  }
  for (std::size_t unit = range.start + 1; unit < range.end; ++unit) {
    const tsf::RECT box = box_of(layout, unit);
    extent.left = std::min(extent.left, box.left);
    extent.top = std::min(extent.top, box.top);
    extent.right = std::max(extent.right, box.right);
    extent.bottom = std::max(extent.bottom, box.bottom);
  }
  return extent;
}

}  // namespace tavn::sim
