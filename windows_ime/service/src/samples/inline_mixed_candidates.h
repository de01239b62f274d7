// SPDX-License-Identifier: Apache-2.0
#pragma once
// Chinese candidates with the English word and emoji of the typed keys put among them, as a
// session mixes them with English and emoji mixing on; an emoji the emoji face cannot draw as one
// glyph stays out.
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "ipc/messages.h"

namespace tavn {

// Inserted candidates carry only their text.
std::vector<Cand> inline_mixed_candidates(std::vector<Cand> candidates, std::string_view query, bool with_emoji,
                                          FontStore& store);

}  // namespace tavn
