// SPDX-License-Identifier: Apache-2.0
#include "gfx/emoji_view_model.h"

#include <algorithm>
#include <span>
#include <utility>

#include "emoji/emoji_keyword.h"
#include "emoji/emoji_search.h"
#include "emoji/panel_lists.h"
#include "gfx/font_chain.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Each character may come from a different face of the chain, but one that no face has rejects the
// whole text. The emoji face is left out, so a character found only there does not count.
bool latin_chain_draws(FontStore& fonts, std::string_view text) {
  const FontChain chain = font_chain_for_script(fonts, Language::Latin, /*with_emoji=*/false);
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    // Text that does not yield a code point is refused as a whole.
    if (c == kNoCodePoint) return false;
    if (std::none_of(chain.begin(), chain.end(), [c](const FontFace* face) { return face->has_glyph(c); })) {
      return false;
    }
  }
  return true;
}

// A template because the recents, the symbols and the kaomoji come in different containers. Keeps
// their order.
template <typename Texts>
std::vector<std::string> drawable(const EmojiSources& sources, const Texts& texts) {
  std::vector<std::string> out;
  for (const auto& text : texts) {
    if (can_draw_text(sources, text)) out.emplace_back(text);
  }
  return out;
}

// Tests the normalized query, so text that normalizes to nothing still shows the tab. The cells,
// the column count and the recents all ask here and thus agree on whether a search is on.
bool is_searching(const EmojiView& view) { return !normalize_keyword(view.query).empty(); }

std::vector<std::string> tab_items(const EmojiView& view, const EmojiSources& sources) {
  switch (view.tab.kind) {
    case EmojiTabKind::Recent:
      return drawable(sources, view.recents);
    case EmojiTabKind::Group:
      return group_items(sources, view.tab.group);
    case EmojiTabKind::Symbols:
      return drawable(sources, panel_symbols());
    case EmojiTabKind::Kaomoji:
      return drawable(sources, kPanelKaomoji);
  }
  return {};
}

}  // namespace

bool can_draw_text(const EmojiSources& sources, std::string_view text) {
  if (text.empty()) return true;
  if (sources.fonts == nullptr) return false;
  // A catalog emoji is decided here alone: if the emoji face has no glyph of its own for it, the
  // Latin chain is not tried, even if it could draw the parts.
  if (sources.catalog_in_use().emoji_set.contains(text)) return emoji_has_own_glyph(*sources.fonts, text);
  return latin_chain_draws(*sources.fonts, text);
}

// Walks the whole catalog and tests every emoji of the group, so a call costs more than a lookup.
std::vector<std::string> group_items(const EmojiSources& sources, std::uint8_t group) {
  std::vector<std::string> out;
  for (const EmojiEntry& entry : sources.catalog_in_use().entries) {
    if (entry.group == group && can_draw_text(sources, entry.emoji)) out.push_back(entry.emoji);
  }
  return out;
}

std::vector<EmojiTab> emoji_tabs(const std::vector<std::uint8_t>& groups) {
  std::vector<EmojiTab> tabs{{EmojiTabKind::Recent, 0}};
  for (const std::uint8_t group : groups) tabs.push_back({EmojiTabKind::Group, group});
  tabs.push_back({EmojiTabKind::Symbols, 0});
  tabs.push_back({EmojiTabKind::Kaomoji, 0});
  return tabs;
}

// Has to run again after a change to the query, the tab or, on the recent tab, the recents, since
// the cells are copies and do not follow by themselves.
void emoji_items(EmojiView& view, const EmojiSources& sources) {
  if (is_searching(view)) {
    view.items.clear();
    const auto found = search_emoji(sources.catalog_in_use(), view.query,
                                    [&](std::string_view emoji) { return can_draw_text(sources, emoji); });
    for (const EmojiEntry* entry : found) view.items.push_back(entry->emoji);
  } else {
    view.items = tab_items(view, sources);
  }
  // Emptiness is tested first because size() - 1 would wrap around. A selection of 9 among 4 cells
  // becomes 3.
  view.selected = view.items.empty() ? 0 : std::min<std::uint64_t>(view.selected, view.items.size() - 1);
}

EmojiView new_emoji_view(EmojiRecents recents, const EmojiSources& sources) {
  EmojiView view;
  view.recents = std::move(recents);
  for (std::uint8_t group = 0; group < kEmojiGroupCount; ++group) {
    // Going through the group numbers in rising order is what keeps view.groups ascending.
    if (!group_items(sources, group).empty()) view.groups.push_back(group);
  }
  if (!view.recents.empty()) {
    view.tab = {EmojiTabKind::Recent, 0};
  } else if (!view.groups.empty()) {
    view.tab = {EmojiTabKind::Group, view.groups.front()};
  } else {
    view.tab = {EmojiTabKind::Symbols, 0};
  }
  // Comes last because it reads the tab and the recents set above.
  emoji_items(view, sources);
  return view;
}

// On the recent tab the answer depends on view.items, so the cells must be up to date before this
// is asked.
std::size_t emoji_grid_columns(const EmojiView& view, const EmojiCatalog& catalog) {
  if (is_searching(view)) return kWideEmojiColumns;
  switch (view.tab.kind) {
    case EmojiTabKind::Kaomoji:
      return kNarrowEmojiColumns;
    case EmojiTabKind::Recent: {
      // One long text narrows the whole grid: "(^_^)" has 5 characters, more than 2, and gives 4
      // columns. Catalog emoji are exempt whatever their length.
      const bool long_text = std::any_of(view.items.begin(), view.items.end(), [&](const std::string& item) {
        return !catalog.emoji_set.contains(item) && count_chars(item) > kShortRecentChars;
      });
      return long_text ? kNarrowEmojiColumns : kWideEmojiColumns;
    }
    case EmojiTabKind::Group:
    case EmojiTabKind::Symbols:
      break;
  }
  return kWideEmojiColumns;
}

void remember_recent_emoji(EmojiView& view, std::string_view text, const EmojiSources& sources) {
  const bool own_tab = view.tab.kind == EmojiTabKind::Symbols || view.tab.kind == EmojiTabKind::Kaomoji;
  // A pick from search results is remembered even if the tab beneath is symbols or kaomoji.
  if (text.empty() || (own_tab && !is_searching(view))) return;
  // Removing the earlier entry first makes a repeated pick move to the front instead of appearing
  // twice, and keeps it from pushing out the oldest.
  if (const auto found = std::find(view.recents.begin(), view.recents.end(), text); found != view.recents.end()) {
    view.recents.erase(found);
  }
  view.recents.emplace_front(text);
  while (view.recents.size() > kMaxRecentEmoji) view.recents.pop_back();
  // If a search is on, this reruns the search instead of listing the recents.
  if (view.tab.kind == EmojiTabKind::Recent) emoji_items(view, sources);
}

}  // namespace tavn
