// SPDX-License-Identifier: Apache-2.0
#include "gfx/emoji_tab_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Feeds hand-made EmojiView values to emoji_tab_strip and compares the row of labels and the index
// of the selected tab. The cases fill in only the groups and the current tab, the two inputs
// varied here. The second test then pins the icon of the group numbers 0 to 9 one at a time.
TEST(EmojiTabStrip, LabelsEveryTabAndPicksTheViewsOwn) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> groups;
    EmojiTab tab;
    std::vector<std::string> labels;
    // An index into labels, not a group number: with groups {0, 8}, group 8 is at 2, after the
    // recents and group 0.
    std::uint64_t selected;
  } cases[] = {
      {"recents", {0, 8}, {EmojiTabKind::Recent, 0}, {"🕐", "😀", "❤️", "符", "(^_^)"}, 0},
      {"second group", {0, 8}, {EmojiTabKind::Group, 8}, {"🕐", "😀", "❤️", "符", "(^_^)"}, 2},
      {"kaomoji", {3}, {EmojiTabKind::Kaomoji, 0}, {"🕐", "🐻", "符", "(^_^)"}, 3},
      {"a group past the catalog", {12}, {EmojiTabKind::Group, 12}, {"🕐", "😀", "符", "(^_^)"}, 1},
      {"a group not in the row", {0}, {EmojiTabKind::Group, 5}, {"🕐", "😀", "符", "(^_^)"}, 0},
  };
  for (const auto& c : cases) {
    EmojiView view;
    view.groups = c.groups;
    view.tab = c.tab;
    const EmojiTabStrip strip = emoji_tab_strip(view);
    EXPECT_EQ(strip.labels, c.labels) << c.what;
    EXPECT_EQ(strip.selected, c.selected) << c.what;
  }
}

TEST(EmojiTabStrip, EachGroupShowsItsOwnIcon) {
  const std::vector<std::string> icons = {"😀", "👋", "🧑", "🐻", "🍔", "⚽", "🚗", "💡", "❤️", "🏁"};
  for (std::uint8_t g = 0; g < icons.size(); ++g) {
    EXPECT_EQ(emoji_tab_label({EmojiTabKind::Group, g}), icons[g]) << int{g};
  }
}

}  // namespace
}  // namespace tavn
