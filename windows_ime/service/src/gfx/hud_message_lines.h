// SPDX-License-Identifier: Apache-2.0
#pragma once
// A HUD message cut into the lines it shows: at every line feed (an empty line stays, and a final
// line feed leaves an empty last line), and wherever the next character would carry a line past
// the width; a character wider than the width alone keeps a line of its own.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"

namespace tavn {

// Widths are text_advance at size, regular weight.
std::vector<std::string> hud_message_lines(std::string_view text, float limit, float size, FontStore& store);

}  // namespace tavn
