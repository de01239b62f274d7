// SPDX-License-Identifier: Apache-2.0
// Where the menu opens on monitors of known work areas and DPIs, how tall a long one may be, and
// how its rows scroll: by the wheel, and into view with the keys.
#include "ui/selection_menu_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "selection_menu_fixture.h"

namespace tavn {
namespace {

using testdata::SelectionMenuTest;

// What the open menu shows of its place: the card (the hooks' rectangle) and the window around it.
struct Opened {
  WindowRect card;
  WindowRect window;
  std::int32_t margin = 0;
};

class SelectionMenuPlacement : public SelectionMenuTest {
 protected:
  Opened open_at(WindowRect anchor, std::size_t count = 4) {
    Opened opened;
    script_.then([&] {
      opened.card = menu_hook_state().card;
      opened.window = get_window_rect(menu_window()).value_or(WindowRect{});
      opened.margin = static_cast<std::int32_t>(menu().layout.margin);
      press_key(kVkEscape);
    });
    EXPECT_EQ(run(items(count), std::nullopt, std::nullopt, anchor).status, MenuStatus::Closed);
    return opened;
  }
};

class SelectionMenuAtDpi : public SelectionMenuPlacement, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    SelectionMenuPlacement::SetUp();
    ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, GetParam())}));
  }
  std::int32_t gap() const {
    return static_cast<std::int32_t>(std::lround(GetParam() / 96.0 * menu_spec().gap));
  }
};

TEST_P(SelectionMenuAtDpi, OpensBelowTheAnchorAtItsLeftEdge) {
  const WindowRect anchor{400, 300, 500, 330};
  const Opened opened = open_at(anchor);
  EXPECT_EQ(opened.card.left, anchor.left);
  EXPECT_EQ(opened.card.top, anchor.bottom + gap());
  const float s = GetParam() / 96.0F;
  EXPECT_EQ(opened.margin, static_cast<std::int32_t>(std::ceil(4.5F * s)));
  EXPECT_EQ(opened.card.height(), 4 * std::lround(32 * s) + 2 * std::lround(6 * s));
  EXPECT_EQ(opened.card.width(), std::lround(176 * s));  // the labels are narrower than the least width
  EXPECT_EQ(opened.window, (WindowRect{opened.card.left - opened.margin, opened.card.top - opened.margin,
                                       opened.card.right + opened.margin, opened.card.bottom + opened.margin}));
}

TEST_P(SelectionMenuAtDpi, AtTheWorkAreasBottomOpensAboveTheAnchor) {
  const WindowRect anchor{400, 1000, 500, 1030};  // the work area ends at 1040
  const Opened opened = open_at(anchor);
  EXPECT_EQ(opened.card.bottom, anchor.top - gap());
  EXPECT_EQ(opened.card.left, anchor.left);
}

INSTANTIATE_TEST_SUITE_P(Monitors, SelectionMenuAtDpi, ::testing::Values(96U, 144U),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

TEST_F(SelectionMenuPlacement, TheDpiIsTheAnchorsMonitors) {
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                            monitor_with_task_bar(WindowRect{1920, 0, 2560, 1440}, 144)}));
  const Opened opened = open_at(WindowRect{2000, 300, 2100, 330});
  EXPECT_EQ(opened.card.width(), 264);  // 176 DIPs at 1.5
  EXPECT_EQ(opened.card.top, 330 + 6);
}

TEST_F(SelectionMenuPlacement, ARightToLeftInterfaceLinesUpTheRightEdges) {
  settings_.ui_language = UiLanguage::Ug;
  const WindowRect anchor{900, 300, 1000, 330};
  const Opened opened = open_at(anchor);
  EXPECT_EQ(opened.card.right, anchor.right);
  EXPECT_EQ(opened.card.top, anchor.bottom + 4);
}

TEST_F(SelectionMenuPlacement, TheWorkAreaKeepsTheCard) {
  // Against the right edge, and a right-to-left card against the left edge.
  EXPECT_EQ(open_at(WindowRect{1850, 300, 1900, 330}).card.right, 1920);
  settings_.ui_language = UiLanguage::Ug;
  EXPECT_EQ(open_at(WindowRect{20, 300, 60, 330}).card.left, 0);
}

struct PlaceCase {
  const char* name;
  WindowRect anchor;
  bool rtl;
  WindowPoint corner;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class MenuCardPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MenuCardPlacement, KeepsTheCardInTheWorkArea) {
  const PlaceCase& c = GetParam();
  const WindowRect work{0, 0, 1000, 800};
  EXPECT_EQ(place_menu_card(c.anchor, work, 200.0F, 300.0F, 96, 4.0F, c.rtl), c.corner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuCardPlacement,
    ::testing::Values(PlaceCase{"Below", {100, 100, 150, 120}, false, {100, 124}},
                      PlaceCase{"BelowJustFits", {100, 476, 150, 496}, false, {100, 500}},
                      PlaceCase{"AboveWhenBelowDoesNotFit", {100, 477, 150, 497}, false, {100, 173}},
                      PlaceCase{"TopClampedWhenNeitherFits", {100, 200, 150, 600}, false, {100, 0}},
                      PlaceCase{"RightToLeftEndsAtTheAnchor", {500, 100, 600, 120}, true, {400, 124}},
                      PlaceCase{"RightEdge", {900, 100, 950, 120}, false, {800, 124}},
                      PlaceCase{"LeftEdgeRightToLeft", {10, 100, 50, 120}, true, {0, 124}},
                      PlaceCase{"AnchorLeftOfTheWorkArea", {-300, 100, -250, 120}, false, {0, 124}}),
    [](const auto& info) { return std::string(info.param.name); });

// A work area 600 pixels high at 96 DPI: forty rows of 32 scroll in 600 − 2 × 6.
class SelectionMenuOfFortyItems : public SelectionMenuTest {
 protected:
  static constexpr float kView = 588.0F;
  void SetUp() override {
    SelectionMenuTest::SetUp();
    ASSERT_TRUE(set_monitors({Monitor{WindowRect{0, 0, 1920, 640}, WindowRect{0, 0, 1920, 600}, 96}}));
  }
  static bool row_in_view(std::size_t i) {
    const MenuState& state = menu();
    const MenuRow& row = state.layout.rows[i];
    return row.y >= state.scroll && row.y + row.height <= state.scroll + kView;
  }
};

TEST_F(SelectionMenuOfFortyItems, IsAsTallAsTheWorkAreaAndTheWheelScrollsTwoRowsANotch) {
  const WindowRect anchor{400, 100, 500, 130};
  std::vector<float> scrolls;
  std::uint64_t frames = 0;
  script_
      .then([&] {
        EXPECT_EQ(menu_hook_state().card, (WindowRect{400, 0, 576, 600}));
        move_mouse(row_centre(3));
        wheel(-120);
      })
      .then([&] {
        scrolls.push_back(menu().scroll);
        wheel(-240);
      })
      .then([&] {
        scrolls.push_back(menu().scroll);
        wheel(120);
      })
      .then([&] {
        scrolls.push_back(menu().scroll);
        wheel(-120 * 40);  // far past the end
      })
      .then([&] {
        scrolls.push_back(menu().scroll);
        wheel(120 * 40);
      })
      .then([&] {
        scrolls.push_back(menu().scroll);
        frames = window_frame_count(menu_window());
        wheel(120);  // at the top already: nothing to repaint
      })
      .then([&] {
        EXPECT_EQ(window_frame_count(menu_window()), frames);
        // Outside the card the wheel is the window's below.
        move_mouse(WindowPoint{1200, 300});
        wheel(-120);
      })
      .then([&] {
        EXPECT_EQ(menu().scroll, 0.0F);
        press_key(kVkEscape);
      });
  EXPECT_EQ(run(items(40), std::nullopt, std::nullopt, anchor).status, MenuStatus::Closed);
  EXPECT_EQ(script_.steps_run(), 8U);
  EXPECT_EQ(scrolls, (std::vector<float>{64.0F, 192.0F, 128.0F, 40.0F * 32.0F - kView, 0.0F}));
  pump();
  EXPECT_EQ(heard(app_, kWmMouseWheel), 1U);
}

TEST_F(SelectionMenuOfFortyItems, KeyMovesKeepTheHighlightedRowInView) {
  std::vector<float> scrolls;
  for (int i = 0; i < 20; ++i) {
    script_.then([&, i] {
      if (i > 0) {
        EXPECT_TRUE(row_in_view(*menu().highlight)) << *menu().highlight;
      }
      press_key(kVkDown);
    });
  }
  script_
      .then([&] {
        EXPECT_EQ(menu().highlight, 19U);
        scrolls.push_back(menu().scroll);
        press_key(kVkUp);
      })
      .then([&] {
        scrolls.push_back(menu().scroll);  // row 18 is in view already
        press_key(kVkEnd);
      })
      .then([&] {
        scrolls.push_back(menu().scroll);
        press_key(kVkDown);  // wraps to the first
      })
      .then([&] {
        EXPECT_EQ(menu().highlight, 0U);
        scrolls.push_back(menu().scroll);
        press_key(kVkEscape);
      });
  EXPECT_EQ(run(items(40)).status, MenuStatus::Closed);
  EXPECT_FALSE(script_.had_to_close());
  EXPECT_EQ(scrolls, (std::vector<float>{20.0F * 32.0F - kView, 20.0F * 32.0F - kView, 1280.0F - kView, 0.0F}));
}

TEST_F(SelectionMenuOfFortyItems, OpensWithTheCurrentItemInView) {
  script_.then([&] {
    EXPECT_TRUE(row_in_view(30));
    EXPECT_EQ(menu().scroll, 31.0F * 32.0F - kView);
    press_key(kVkEscape);
  });
  EXPECT_EQ(run(items(40), 30).status, MenuStatus::Closed);
  EXPECT_EQ(script_.steps_run(), 1U);
}

struct ScrollCase {
  const char* name;
  std::size_t item;
  float scroll;
  float expected;
};
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

// Forty rows of 32 with a separator of 9 before row 10, in a view of 588: content 1289, the most
// scroll 701.
class MenuScrollIntoView : public ::testing::TestWithParam<ScrollCase> {
 protected:
  void SetUp() override {
    testdata::FontFolders folders;
    testdata::install_every_generated_font(folders);
    NullLogSink log;
    FontStore store = folders.store(log);
    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) labels.push_back("item " + std::to_string(i));
    state_.layout = layout_selection_menu(labels, true, 10, false, 96, 1920.0F, 600.0F, store);
    ASSERT_EQ(state_.layout.content_height, 1289.0F);
    ASSERT_EQ(state_.layout.height, 600.0F);
  }
  MenuState state_;
};

TEST_P(MenuScrollIntoView, ShowsTheRowWholeAndStaysInRange) {
  const ScrollCase& c = GetParam();
  EXPECT_EQ(menu_scroll_into_view(state_, c.item, c.scroll), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuScrollIntoView,
    ::testing::Values(ScrollCase{"FirstRowAtTheTop", 0, 0.0F, 0.0F},
                      ScrollCase{"ARowInViewKeepsTheScroll", 3, 50.0F, 50.0F},
                      ScrollCase{"ARowAboveComesToTheTop", 5, 400.0F, 160.0F},
                      ScrollCase{"ARowBelowComesToTheBottom", 18, 0.0F, 18.0F * 32.0F + 9.0F + 32.0F - 588.0F},
                      ScrollCase{"ItsSeparatorComesWithIt", 10, 400.0F, 320.0F},
                      ScrollCase{"TheLastRow", 39, 0.0F, 701.0F},
                      ScrollCase{"AScrollPastTheEndIsKeptInRange", 39, 900.0F, 701.0F},
                      ScrollCase{"AnItemOutOfRangeKeepsTheScrollInRange", 40, 900.0F, 701.0F},
                      ScrollCase{"ANegativeScrollIsKeptInRange", 40, -5.0F, 0.0F}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavn
