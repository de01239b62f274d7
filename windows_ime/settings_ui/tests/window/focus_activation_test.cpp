// SPDX-License-Identifier: Apache-2.0
// The keys that activate: Enter and Space on the focused item, an arrow on a navigation entry
// that switches the page at once and an arrow on an option that picks its neighbour at once. What
// the activation itself does is the activation's; these show that the key reaches it at the right
// item.
#include <gtest/gtest.h>

#include <string>

#include "focus_test_support.h"

namespace tavn::settings_window {
namespace {

using testing::FocusStateTest;

class ActivatingKeys : public FocusStateTest {
 protected:
  std::string section(std::size_t page) const { return "section." + std::string(state_.page_models.at(page).id); }
};

TEST_F(ActivatingKeys, AnArrowOnANavigationEntryShowsTheNeighbouringPageAndWraps) {
  refresh_page(state_);
  const std::size_t last = state_.page_models.size() - 1;
  ASSERT_GT(last, 2U);
  state_.current_page = last;
  relayout(state_);
  state_.focused_item_id = section(last);
  NavOutcome outcome = press(NavKey::Down);
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.run_actions);
  EXPECT_EQ(state_.current_page, 0U) << "Down on the last page shows the first";
  EXPECT_EQ(state_.focused_item_id, section(0));

  (void)press(NavKey::Up);
  EXPECT_EQ(state_.current_page, last) << "Up on the first shows the last";
  (void)press(NavKey::Left);
  EXPECT_EQ(state_.current_page, last - 1) << "Left is back";
  (void)press(NavKey::Right);
  EXPECT_EQ(state_.current_page, last);
  EXPECT_EQ(state_.focused_item_id, section(last));
}

TEST_F(ActivatingKeys, AnArrowOnAnOptionPicksItsNeighbourBackBeingRightInARightToLeftLanguage) {
  struct Case {
    const char* what;
    UiLanguage language;
    std::string from;
    NavKey key;
    std::string to;
  };
  const Case cases[] = {
      {"Right: the next", UiLanguage::En, "choice.apptheme.paper", NavKey::Right, "choice.apptheme.indigo"},
      {"Left: the previous", UiLanguage::En, "choice.apptheme.paper", NavKey::Left, "choice.apptheme.minimal"},
      {"Up: the previous", UiLanguage::En, "choice.apptheme.paper", NavKey::Up, "choice.apptheme.minimal"},
      {"Down from the last: the first", UiLanguage::En, "choice.apptheme.pine", NavKey::Down,
       "choice.apptheme.minimal"},
      {"Right in a right-to-left language: the previous", UiLanguage::Ug, "choice.apptheme.paper", NavKey::Right,
       "choice.apptheme.minimal"},
      {"Left in a right-to-left language: the next", UiLanguage::Ug, "choice.apptheme.paper", NavKey::Left,
       "choice.apptheme.indigo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.settings.ui_language = c.language;
    show_page("appearance");
    state_.focused_item_id = c.from;
    ASSERT_TRUE(target(c.from).has_value());
    // The neighbour is activated, which focuses it; applying the option is the choice rows' own.
    (void)press(c.key);
    EXPECT_EQ(state_.focused_item_id, c.to);
  }
}

TEST_F(ActivatingKeys, EnterAndSpaceActivateTheFocusedItemAtItsCentre) {
  show_page("appearance");
  for (const NavKey key : {NavKey::Enter, NavKey::Space}) {
    const bool before = state_.settings.status_bar;
    state_.focused_item_id = "status_bar";
    // Where a Tab onto it leaves it: in view.
    const auto focused = target("status_bar");
    ASSERT_TRUE(focused.has_value());
    (void)scroll_into_view(state_, focused->rect);
    const NavOutcome outcome = press(key);
    EXPECT_TRUE(outcome.handled);
    EXPECT_TRUE(outcome.run_actions);
    EXPECT_FALSE(outcome.focus_window.has_value());
    EXPECT_NE(state_.settings.status_bar, before) << "the switch flipped";
  }
}

TEST_F(ActivatingKeys, EnterOnASliderIsNotAnActivation) {
  show_page("appearance");
  state_.focused_item_id = "panel_padding";
  const auto padding = state_.settings.panel_padding;
  EXPECT_FALSE(press(NavKey::Enter).handled);
  EXPECT_FALSE(press(NavKey::Space).handled);
  EXPECT_EQ(state_.settings.panel_padding, padding);
}

}  // namespace
}  // namespace tavn::settings_window
