// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji panel's tab row as the painter takes it: one label per tab (a group's icon, a clock
// for the recents, "符" and "(^_^)" for the symbols and kaomoji) and which of them is current.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/emoji_view.h"

namespace tavn {

struct EmojiTabStrip {
  std::vector<std::string> labels;
  std::uint64_t selected = 0;  // the view's tab, 0 when it is not in the row
};

std::string emoji_tab_label(const EmojiTab& tab);

// The tabs of the view's groups (emoji_tabs) with the view's own tab picked out.
EmojiTabStrip emoji_tab_strip(const EmojiView& view);

}  // namespace tavn
