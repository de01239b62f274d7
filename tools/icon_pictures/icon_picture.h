// SPDX-License-Identifier: Apache-2.0
#pragma once
// One picture of an icon group: a rounded tile in the module's colour, transparent outside its
// anti-aliased corners, with the group's glyph centred on it in near white.
#include <cstdint>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "ime_core/base/result.h"
#include "icon_groups.h"

namespace tavn::icons {

inline constexpr Color kTileColour{184.0F / 255.0F, 74.0F / 255.0F, 58.0F / 255.0F, 1.0F};
inline constexpr Color kGlyphColour{255.0F / 255.0F, 251.0F / 255.0F, 247.0F / 255.0F, 1.0F};

// Fails when no font draws the group's text, or the picture cannot be made.
Result<Pixmap> paint_icon(FontStore& store, const IconGroup& group, std::uint32_t size);

}  // namespace tavn::icons
