// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the menu's card goes beside its anchor: below it when it fits, else above, kept inside the
// work area; lined up with the anchor's left edge, or its right edge for a right-to-left interface.
#include <cstdint>

#include "platform/window_system/window_types.h"

namespace tavn {

// The card's top-left corner on the screen for a card of width × height pixels; gap is the DIPs
// between anchor and card, scaled by dpi.
WindowPoint place_menu_card(WindowRect anchor, WindowRect work, float width, float height, std::uint32_t dpi,
                            float gap, bool rtl);

}  // namespace tavn
