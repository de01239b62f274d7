// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an owner-drawn button's draw-item record says, as the tool-window buttons' state bits.
#include <cstdint>

#include "platform/window_system/window_controls.h"

namespace tavn {

// Pressed from ODS_SELECTED, the focus cue from ODS_FOCUS unless ODS_NOFOCUSRECT, disabled from
// ODS_DISABLED, hot when the item is the hovered one.
std::uint32_t tool_button_item_state(const DrawItem& item, bool hot);

}  // namespace tavn
