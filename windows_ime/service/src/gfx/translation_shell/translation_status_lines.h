// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's status text (a network error, a hint) broken into the lines its status
// box shows.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"

namespace tavn {

// The width of one line of text at size: each bidirectional run shaped with its script's chain.
float status_line_width(FontStore& store, std::string_view text, float size);

// The status wrapped to width at size, a line feed ending a line; the lines trimmed of white
// space and blank ones dropped. None for a text that is blank.
std::vector<std::string> translation_status_lines(FontStore& store, std::string_view status, float size, float width);

}  // namespace tavn
