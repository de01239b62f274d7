// SPDX-License-Identifier: Apache-2.0
// The page's keys: an open confirmation dialog takes them all, else the page scrolls by them.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "platform/window_system/message_loop.h"
#include "settings_window_fixture.h"
#include "window/confirm_dialog.h"
#include "window/page_keys.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

// Virtual-key codes, as a kWmKeyDown message carries them in its wparam. kA serves as a key that
// neither the page nor the dialog uses.
constexpr std::uint32_t kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32, kPageUp = 33, kPageDown = 34, kEnd = 35,
                        kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kA = 0x41;

// A step is 60 pixels times the scale. A page is the viewport less one step, but not under a step:
// viewport 200 gives 140, while viewport 100 would give 40 and so gives 60. The result is clamped
// between 0 and content - viewport, so page down from 850 aims at 910 and lands on 900.
TEST(ScrollKeyOffset, StepsPagesAndEndsClampedToTheContent) {
  struct Case {
    const char* what;
    std::uint32_t key;
    float offset, viewport, content, scale;
    // No value means the page stays put: the key is no scroll key, or the clamped offset is less
    // than half a pixel from the present one.
    std::optional<float> moved_to;
  };
  const Case cases[] = {
      {"page down, viewport 100: a page is one step, not 40", kPageDown, 0, 100, 1000, 1, 60},
      {"page down, viewport 200: the viewport less a step", kPageDown, 0, 200, 1000, 1, 140},
      {"page up, viewport 200", kPageUp, 300, 200, 1000, 1, 160},
      {"page up near the top stops at 0", kPageUp, 50, 200, 1000, 1, 0},
      {"page down near the end stops at the maximum", kPageDown, 850, 100, 1000, 1, 900},
      {"page down on a page shorter than the viewport", kPageDown, 0, 100, 80, 1, std::nullopt},
      {"end goes to the maximum", kEnd, 10, 100, 1000, 1, 900},
      {"end at the maximum already", kEnd, 900, 100, 1000, 1, std::nullopt},
      {"home from below", kHome, 250, 100, 1000, 1, 0},
      {"home at 0.3: less than half a pixel", kHome, 0.3F, 100, 1000, 1, std::nullopt},
      {"down one step", kDown, 0, 100, 1000, 1, 60},
      {"up one step", kUp, 200, 100, 1000, 1, 140},
      {"up at the top", kUp, 0, 100, 1000, 1, std::nullopt},
      {"a step at 1.5 is 90", kDown, 0, 100, 1000, 1.5F, 90},
      {"a step at 1.25 rounds 75", kDown, 0, 100, 1000, 1.25F, 75},
      {"left", kLeft, 100, 100, 1000, 1, std::nullopt},
      {"right", kRight, 100, 100, 1000, 1, std::nullopt},
      {"a letter", kA, 100, 100, 1000, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> got = scroll_key_offset(c.key, c.offset, c.viewport, c.content, c.scale);
    EXPECT_EQ(got.has_value(), c.moved_to.has_value()) << c.what;
    // Both are checked before they are dereferenced; a mismatch has already failed on the line
    // above.
    if (got && c.moved_to) EXPECT_FLOAT_EQ(*got, *c.moved_to) << c.what;
  }
}

class PageKeys : public testing::SettingsWindowTest {
 protected:
  // The window must exist before its state can be changed. The page is swapped in directly, and
  // relayout() has to follow, since the tests read body_rect, content_height and row_rects, which
  // would otherwise still describe the earlier page.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create(kWsOverlappedWindow | kWsVisible);
    testing::with_state([](SettingsWindowState& s) {
      s.page_models = {testing::plain_page("long", "Long", 40)};
      s.current_page = 0;
      s.scroll_offset = 0.0F;
      relayout(s);
    });
  }
  void key(std::uint32_t vk) { (void)send_message(window_, kWmKeyDown, vk, 0); }
  float offset() {
    return testing::with_state([](SettingsWindowState& s) { return s.scroll_offset; });
  }
  // Puts a new dialog straight into the state, replacing one already there, so an answer left by
  // an earlier case is gone and the result is pending again.
  void open_dialog(std::uint8_t focused) {
    testing::with_state([&](SettingsWindowState& s) {
      s.confirm_dialog = ConfirmDialog{};
      s.confirm_dialog->focused_button = focused;
    });
  }
  // Needs an open dialog, since the optional is dereferenced unchecked. Reading it after an answer
  // works because answering records the result and leaves the dialog in the state.
  ConfirmDialog dialog() {
    return testing::with_state([](SettingsWindowState& s) { return *s.confirm_dialog; });
  }
};

TEST_F(PageKeys, KeysScrollThePageAndAScrollClearsTheTip) {
  // Measured before the first key, because scrolling moves the row rectangles; first_top is the
  // first row's place at offset 0.
  const auto measured = testing::with_state([](SettingsWindowState& s) {
    s.shown_tip = ShownTip{3, TipMode::keyboard};
    return std::tuple{s.layout.body_rect.height, s.layout.content_height, s.layout.row_rects.at(0).y};
  });
  const float viewport = std::get<0>(measured);
  const float content = std::get<1>(measured);
  const float first_top = std::get<2>(measured);
  // Room for more than three steps, so the single step of 60 below is not cut short by the clamp.
  ASSERT_GT(content - viewport, 200.0F) << "the page must be taller than its viewport";
  key(kDown);
  EXPECT_FLOAT_EQ(offset(), 60.0F);
  testing::with_state([&](SettingsWindowState& s) {
    EXPECT_EQ(s.shown_tip, ShownTip{});
    EXPECT_FLOAT_EQ(s.layout.row_rects.at(0).y, first_top - 60.0F) << "the layout followed";
    // The scroll cleared the tip, so it is set again to show that a key without a scroll keeps it.
    s.shown_tip = ShownTip{3, TipMode::keyboard};
  });
  key(kLeft);
  EXPECT_FLOAT_EQ(offset(), 60.0F);
  testing::with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.shown_tip, (ShownTip{3, TipMode::keyboard})) << "no scroll, the tip stays";
  });
  key(kEnd);
  EXPECT_FLOAT_EQ(offset(), content - viewport);
  key(kHome);
  EXPECT_FLOAT_EQ(offset(), 0.0F);
}

// NoDialog differs from Ignored, which a dialog that is open returns for a key it has no use for.
TEST_F(PageKeys, WithoutADialogTheAnswerIsNoDialog) { EXPECT_EQ(dialog_key(kEsc), DialogKeyOutcome::NoDialog); }

// With two buttons, Tab, Left and Right simply switch the focus. Enter and Space answer with the
// focused button, but Esc answers cancel without moving the focus, so result and focused_button
// can differ afterwards.
TEST_F(PageKeys, DialogKeysSwitchAnswerOrDoNothing) {
  struct Case {
    const char* what;
    std::uint32_t key;
    std::uint8_t focused_before;
    DialogKeyOutcome outcome;
    std::uint8_t focused_after;
    std::uint8_t result;
  };
  const Case cases[] = {
      {"tab switches", kTab, kConfirmButton, DialogKeyOutcome::Used, kCancelButton, kAnswerPending},
      {"left switches", kLeft, kCancelButton, DialogKeyOutcome::Used, kConfirmButton, kAnswerPending},
      {"right switches", kRight, kConfirmButton, DialogKeyOutcome::Used, kCancelButton, kAnswerPending},
      {"enter answers the focused confirm", kEnter, kConfirmButton, DialogKeyOutcome::Used, kConfirmButton,
       kConfirmButton},
      {"space answers the focused cancel", kSpace, kCancelButton, DialogKeyOutcome::Used, kCancelButton,
       kCancelButton},
      {"esc cancels with confirm focused", kEsc, kConfirmButton, DialogKeyOutcome::Used, kConfirmButton,
       kCancelButton},
      {"a letter does nothing", kA, kConfirmButton, DialogKeyOutcome::Ignored, kConfirmButton, kAnswerPending},
      {"page down does nothing", kPageDown, kConfirmButton, DialogKeyOutcome::Ignored, kConfirmButton,
       kAnswerPending},
  };
  for (const Case& c : cases) {
    open_dialog(c.focused_before);
    EXPECT_EQ(dialog_key(c.key), c.outcome) << c.what;
    EXPECT_EQ(dialog().focused_button, c.focused_after) << c.what;
    EXPECT_EQ(dialog().result, c.result) << c.what;
  }
}

// Sent through the window procedure, not to dialog_key() directly. Down and End would each move
// this long page if they reached it; Esc at the end shows that the dialog does get the keys.
TEST_F(PageKeys, WhileADialogIsOpenNoPageKeyScrolls) {
  open_dialog(kConfirmButton);
  key(kDown);
  key(kEnd);
  EXPECT_FLOAT_EQ(offset(), 0.0F);
  EXPECT_TRUE(dialog().pending());
  key(kEsc);
  EXPECT_EQ(dialog().result, kCancelButton);
}

}  // namespace
}  // namespace tavn::settings_window
