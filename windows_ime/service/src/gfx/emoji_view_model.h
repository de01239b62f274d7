// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the emoji panel shows and how it changes: its tabs, the cells of a tab or a search, the
// grid's width and the recents a pick updates. Only what the fonts can draw is ever offered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emoji/emoji_catalog.h"
#include "emoji/emoji_recent.h"
#include "gfx/font_store.h"
#include "gfx/emoji_view.h"

namespace tavn {

inline constexpr std::size_t kWideEmojiColumns = 10;
inline constexpr std::size_t kNarrowEmojiColumns = 4;
// Texts longer than this (in characters) take a wide cell on the recent tab.
inline constexpr std::size_t kShortRecentChars = 2;

// Where the cells come from: the fonts that draw them and the catalog they are listed in.
struct EmojiSources {
  FontStore* fonts = nullptr;             // none: only the empty text can be drawn
  const EmojiCatalog* catalog = nullptr;  // none: the process's catalog

  const EmojiCatalog& catalog_in_use() const { return catalog != nullptr ? *catalog : emoji_catalog(); }
};

// A catalog emoji: when the emoji face draws it as one glyph of its own. Any other text: when each
// of its characters has a glyph in a face of the Latin chain. The empty text is always drawable.
bool can_draw_text(const EmojiSources& sources, std::string_view text);

// The group's emoji in catalog order, those that can be drawn.
std::vector<std::string> group_items(const EmojiSources& sources, std::uint8_t group);

// The recent tab, one tab per group in the order given, then the symbols and kaomoji tabs.
std::vector<EmojiTab> emoji_tabs(const std::vector<std::uint8_t>& groups);

// Sets the view's cells: the ranked search results when the normalized query is not empty, else
// the drawable cells of its tab. The selection is kept inside them (0 when there are none).
void emoji_items(EmojiView& view, const EmojiSources& sources);

// A view on the recent tab when there are recents, else on the first group with something
// drawable, else on the symbols tab; no query, the first cell selected.
EmojiView new_emoji_view(EmojiRecents recents, const EmojiSources& sources);

// 10 while searching and on the group and symbols tabs, 4 on the kaomoji tab; on the recent tab 4
// when a cell that is not a catalog emoji is longer than 2 characters.
std::size_t emoji_grid_columns(const EmojiView& view, const EmojiCatalog& catalog);

// Puts a picked text first among the recents (once, at most 32 kept). Symbols and kaomoji picked
// from their own tabs are not remembered, nor is an empty text. On the recent tab the cells follow.
void remember_recent_emoji(EmojiView& view, std::string_view text, const EmojiSources& sources);

}  // namespace tavn
