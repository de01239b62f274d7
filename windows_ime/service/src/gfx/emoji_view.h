// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the emoji panel shows: the tab, the search text, the cells, the recently chosen emoji and
// the catalog groups that have something drawable. Kept in a PanelState while emoji are shown.
#include <cstdint>
#include <string>
#include <vector>

#include "emoji/emoji_recent.h"

namespace tavn {

enum class EmojiTabKind : std::uint8_t { Recent = 0, Group = 1, Symbols = 2, Kaomoji = 3 };

struct EmojiTab {
  EmojiTabKind kind = EmojiTabKind::Recent;
  std::uint8_t group = 0;  // the catalog group (0 to 9) of a Group tab
  friend bool operator==(const EmojiTab&, const EmojiTab&) = default;
};

struct EmojiView {
  EmojiTab tab;
  std::string query;                 // the search box's text
  std::vector<std::string> items;    // the cells shown, in order
  EmojiRecents recents;              // most recent first, at most kMaxRecentEmoji
  std::vector<std::uint8_t> groups;  // catalog groups with a drawable emoji, ascending
  std::uint64_t selected = 0;        // the selected cell
};

}  // namespace tavn
