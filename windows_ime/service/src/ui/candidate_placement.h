// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the candidate window goes: below the caret with a small gap, above it when the work area
// ends first, and always inside the work area.
#include <cstdint>

#include "platform/window_system/window_types.h"
#include "shared_state/ui_handle.h"

namespace tavn {

// In device pixels at a DPI (a DPI below 49 counts as 48): the gap between caret and window, the
// margin kept free above and below a candidate list, and a panel card's shadow border.
struct PlacementScale {
  std::int32_t gap = 4;
  std::int32_t margin = 4;
  std::int32_t inset = 5;
};
PlacementScale placement_scale(std::uint32_t dpi);

// The top-left corner of a w × h window beside the caret. A caret of height 0 counts as 1.
WindowPoint place_beside_caret(const CaretPlacement& caret, std::int32_t w, std::int32_t h, const WindowRect& work,
                               std::int32_t gap);

}  // namespace tavn
