// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window_system/window_types.h"
#include "ui/status_bar_navigation.h"

namespace tavn {
namespace {

using K = StatusItemKind;

// Two orders of the same ten buttons are checked here: the fixed command numbers, and the left to
// right order that the keys walk in the second test. They differ: Voice is command 6 but ninth on
// the bar. Commands count from 1, and both mappings must undo each other; 0 and 11 name no button.
TEST(StatusBarItems, CommandIndexesNameTheButtonsInTheirFixedOrder) {
  const std::vector<K> expected = {K::Label,     K::LanguageMenu, K::Punctuation, K::Emoji,    K::Phrases,
                                   K::Voice,     K::ScreenOcr,    K::Translate,   K::Settings, K::DocumentOcr};
  for (std::uint32_t index = 1; index <= 10; ++index) {
    EXPECT_EQ(status_item_of_command(index), expected[index - 1]) << index;
    EXPECT_EQ(command_index_of(expected[index - 1]), index) << index;
  }
  EXPECT_EQ(status_item_of_command(0), std::nullopt);
  EXPECT_EQ(status_item_of_command(11), std::nullopt);
}

// The expanded bar's ten buttons as the painter lays them out, given here out of their order.
std::vector<StatusItem> expanded_bar() {
  const K shown[] = {K::Label,       K::LanguageMenu, K::Punctuation, K::Emoji, K::Phrases,
                     K::ScreenOcr,   K::DocumentOcr,  K::Translate,   K::Voice, K::Settings};
  std::vector<StatusItem> items;
  // Counting down puts Settings (x 280) first in the list and Label (x 10) last, so the walk
  // passes only if it goes by position and not by list order.
  for (int i = 9; i >= 0; --i) items.push_back({10.0F + 30.0F * static_cast<float>(i), 4.0F, 28.0F, 28.0F, shown[i]});
  return items;
}

// The focus is kept as a byte, which leaves room for kNoStatusItem beside the real kinds.
std::uint8_t id(K kind) { return static_cast<std::uint8_t>(kind); }

TEST(StatusBarNavigationKeys, TheFocusWalksTheButtonsLeftToRightWrappingAtBothEnds) {
  const std::vector<StatusItem> bar = expanded_bar();
  // From the third command (punctuation), Tab walks right and wraps to the first.
  std::vector<K> walked;
  std::uint8_t focus = id(*status_item_of_command(3));
  // From the third of ten buttons, seven presses reach Settings, the eighth wraps to Label and the
  // ninth gets to LanguageMenu; a tenth would be back at Punctuation.
  for (int i = 0; i < 9; ++i) {
    focus = id(*next_nav_item(bar, focus, kVkTab, false));
    walked.push_back(static_cast<K>(focus));
  }
  EXPECT_EQ(walked, (std::vector<K>{K::Emoji, K::Phrases, K::ScreenOcr, K::DocumentOcr, K::Translate, K::Voice,
                                    K::Settings, K::Label, K::LanguageMenu}));
  const struct {
    const char* what;
    K from;
    std::uint32_t key;
    bool shift;
    K to;
  } cases[] = {
      {"Shift+Tab on the first", K::Label, kVkTab, true, K::Settings},
      {"Home", K::Voice, kVkHome, false, K::Label},
      {"End", K::Emoji, kVkEnd, false, K::Settings},
      {"Left", K::Emoji, kVkLeft, false, K::Punctuation},
      {"Up", K::Emoji, kVkUp, false, K::Punctuation},
      {"Right", K::Voice, kVkRight, false, K::Settings},
      {"Down on the last", K::Settings, kVkDown, false, K::Label},
  };
  for (const auto& c : cases) EXPECT_EQ(next_nav_item(bar, id(c.from), c.key, c.shift), c.to) << c.what;
  // With no focus the walk counts from the first button, so Tab lands on the second, not on Label.
  EXPECT_EQ(next_nav_item(bar, kNoStatusItem, kVkTab, false), K::LanguageMenu) << "from the first when none is focused";
  // An empty bar has nothing to focus, so callers must check the result before they dereference
  // it.
  EXPECT_EQ(next_nav_item({}, id(K::Label), kVkTab, false), std::nullopt);
}

}  // namespace
}  // namespace tavn
