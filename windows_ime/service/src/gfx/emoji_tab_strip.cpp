// SPDX-License-Identifier: Apache-2.0
#include "gfx/emoji_tab_strip.h"

#include <string_view>

#include "emoji/emoji_catalog.h"
#include "gfx/emoji_view_model.h"

namespace tavn {
namespace {

inline constexpr std::string_view kRecentTabLabel = "\U0001F550";
// Shown for a group number at or past kEmojiGroupCount.
inline constexpr std::string_view kUnknownGroupLabel = "\U0001F600";
inline constexpr std::string_view kSymbolsTabLabel = "符";
inline constexpr std::string_view kKaomojiTabLabel = "(^_^)";

// Looser than EmojiTab's operator==: the group number counts only for Group tabs, so a leftover
// group on another kind does not prevent a match.
bool same_tab(const EmojiTab& a, const EmojiTab& b) {
  return a.kind == b.kind && (a.kind != EmojiTabKind::Group || a.group == b.group);
}

}  // namespace

std::string emoji_tab_label(const EmojiTab& tab) {
  switch (tab.kind) {
    case EmojiTabKind::Recent: return std::string(kRecentTabLabel);
    case EmojiTabKind::Group:
      // The bound is checked before kEmojiGroups is indexed.
      return std::string(tab.group < kEmojiGroupCount ? kEmojiGroups[tab.group].tab_icon : kUnknownGroupLabel);
    case EmojiTabKind::Symbols: return std::string(kSymbolsTabLabel);
    // Leaves the switch for the return below, which also serves a kind outside the enumerators.
    case EmojiTabKind::Kaomoji: break;
  }
  return std::string(kKaomojiTabLabel);
}

EmojiTabStrip emoji_tab_strip(const EmojiView& view) {
  EmojiTabStrip strip;
  const std::vector<EmojiTab> tabs = emoji_tabs(view.groups);
  bool found = false;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    strip.labels.push_back(emoji_tab_label(tabs[i]));
    // The first match wins if a group is listed twice. With no match selected stays 0, which is
    // the recent tab, as emoji_tabs puts that first.
    if (!found && same_tab(tabs[i], view.tab)) {
      strip.selected = i;
      found = true;
    }
  }
  return strip;
}

}  // namespace tavn
