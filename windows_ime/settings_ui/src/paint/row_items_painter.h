// SPDX-License-Identifier: Apache-2.0
#pragma once
// The parts of a row's interactive items that follow from numbers alone: where a slider's fill
// ends and its knob sits, and what a switched-off shortcut row shows instead of "Off".
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/page_layout.h"

namespace tavn::settings_paint {

struct SliderGeometry {
  settings_layout::Rect track;
  settings_layout::Rect fill;  // from the start edge; empty at the minimum
  float knob_x = 0.0F;         // the knob's centre, on the track's middle
  float knob_y = 0.0F;
  float knob_diameter = 0.0F;
};

// The fraction is (value − minimum) / (maximum − minimum) kept to 0..1, and 0 for an empty range.
SliderGeometry slider_geometry(const settings_layout::Rect& item, std::int64_t value, std::int64_t minimum,
                               std::int64_t maximum, bool rtl, float scale);

// The default hot key of the shortcut row with that id ("key." and the action's name) in its text
// form; empty for an id that names no action.
std::string default_shortcut_text(std::string_view row_id);

}  // namespace tavn::settings_paint
