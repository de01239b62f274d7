// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application's text layout as the simulated host draws it: every UTF-16 unit in a box of the
// same size, left to right from an origin on the screen, on one line or wrapped after a fixed
// number of units. The rectangle of a range is the union of its units' boxes; an empty range is
// a zero-width rectangle, one box high, where the caret stands before the unit at its position.
#include <cstddef>

#include "sim/text_store.h"
#include "tip/tsf/context_view.h"

namespace tavn::sim {

struct BoxLayout {
  tsf::LONG left = 0;  // the first unit's box's top-left corner, in screen pixels
  tsf::LONG top = 0;
  tsf::LONG box_width = 10;
  tsf::LONG box_height = 20;
  std::size_t units_per_line = 0;  // 0: one line however long
};

tsf::RECT text_extent(const BoxLayout& layout, const Anchors& range);

}  // namespace tavn::sim
