// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a scrolled viewport of a tall candidate grid starts so that the selected cell shows with
// a margin: 4 pixels at scale 1, less in a very low viewport.
#include <cstdint>
#include <optional>

#include "gfx/candidate_window_layout.h"

namespace tavn {

// visible ≤ full; no cell (nothing selected) starts at the top. At most full − visible.
std::uint32_t viewport_scroll_offset(std::optional<PixelRect> selected_cell, float scale, std::uint32_t visible,
                                     std::uint32_t full);

}  // namespace tavn
