// SPDX-License-Identifier: Apache-2.0
#pragma once
// English words and emoji put among a Chinese session's candidate rows by the inline-mix plan;
// emoji that the emoji font cannot draw as one glyph are taken out again, so no row shows as
// boxes or as a sequence split into pieces.
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "session/input_session.h"

namespace tavn {

// The row of a plan's text: kind 3 for an emoji, 5 for an English word, score 0.
SessionRow mixed_row(std::string_view text, bool is_emoji);

// english: the zh_mixed_english setting; emoji: emoji_suggest with the session's emoji font.
void apply_inline_mix(std::vector<SessionRow>& rows, std::string_view keys, bool english, bool emoji,
                      SharedFontStore& fonts);

}  // namespace tavn
