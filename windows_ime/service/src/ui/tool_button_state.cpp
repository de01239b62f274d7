// SPDX-License-Identifier: Apache-2.0
#include "ui/tool_button_state.h"

#include "gfx/tool_window/tool_button.h"

namespace tavn {

// Tests each flag on its own so that the bits combine: a hovered button held down yields
// kToolButtonHot together with kToolButtonPressed.
std::uint32_t tool_button_item_state(const DrawItem& item, bool hot) {
  std::uint32_t state = hot ? kToolButtonHot : 0U;
  if ((item.state & kOdsSelected) != 0) state |= kToolButtonPressed;
  if ((item.state & kOdsFocus) != 0 && (item.state & kOdsNoFocusRect) == 0) state |= kToolButtonFocusCue;
  if ((item.state & kOdsDisabled) != 0) state |= kToolButtonDisabled;
  return state;
}

}  // namespace tavn
