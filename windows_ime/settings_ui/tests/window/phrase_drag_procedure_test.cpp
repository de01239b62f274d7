// SPDX-License-Identifier: Apache-2.0
// A phrase dragged through the window procedure: the press captures the mouse and starts timer
// 17743, the release rewrites phrases.tsv in the new order, Esc and a lost capture move nothing,
// the timer scrolls on the window clock, and a failed write shows its text and keeps the file.
#include <gtest/gtest.h>

#include <string>

#include "phrase/phrase_file.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_timers.h"
#include "settings_window_fixture.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/phrase_drag.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;
using testdata::read_file;
using testdata::write_file;
using testing::with_state;

const std::string kHeader(kPhrasesFirstLine);

// The fourth field is the order, the one a move rewrites: phrase_line(0, 2) is p0's line once it
// has become the last of three.
std::string phrase_line(int n, int order) {
  return "p" + std::to_string(n) + "\tPhrase " + std::to_string(n) + "\t\t" + std::to_string(order) + "\t0\t0\n";
}

// n unpinned phrases p0, p1, ... in that order.
std::string phrases_file(int n) {
  std::string bytes = kHeader;
  for (int i = 0; i < n; ++i) bytes += phrase_line(i, i);
  return bytes;
}

// Drives a real window with mouse, key and timer messages, then looks at the state, the capture,
// the timer and phrases.tsv. Time moves only when a test advances the manual clock and calls
// pump().
class PhraseDragProcedure : public testing::SettingsWindowTest {
 protected:
  // The base comes first, as the files go into its dir_. Recent-first order has to be off, because
  // a list ordered by recent use starts no drag.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    use_manual_window_clock();
    write_settings(R"({"ui_language": "en", "phrase_recent_first": false, "onboarding_done": true})");
    write_file(file(), phrases_file(3));
  }
  // The timer test ends with its drag still live, so the capture is given up before the base
  // cleans up. The steady clock comes back last, so that later tests do not inherit the manual
  // one.
  void TearDown() override {
    (void)release_capture();
    SettingsWindowTest::TearDown();
    use_steady_window_clock();
  }
  // Kept out of SetUp() so that a test can first replace phrases.tsv, as the timer test does with
  // 40 phrases.
  void open_phrases() {
    create();
    with_state([](SettingsWindowState& s) { open_settings_target(s, "phrase"); });
  }
  std::filesystem::path file() const { return dir_ / "phrases.tsv"; }
  // Row r of the page model and row_rects[r] belong together; rows without a reorder handle are
  // skipped. The rectangle holds for the present scroll offset only, so ask again after a scroll.
  static Rect row(std::uint64_t phrase) {
    return with_state([&](SettingsWindowState& s) {
      const auto& rows = s.page_models.at(s.current_page).rows;
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].reorder && rows[r].reorder_index == phrase) return s.layout.row_rects.at(r);
      }
      ADD_FAILURE() << "no row for phrase " << phrase;
      return Rect{};
    });
  }
  // The casts drop the fraction, since the lparam carries whole pixels: 100.5 arrives as 100.
  std::intptr_t send(std::uint32_t message, std::uintptr_t wparam, float x, float y) {
    return send_message(window_, message, wparam,
                        make_point_lparam(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
  }
  // Press phrase n's handle, then move onto the lower half of phrase m.
  void drag(std::uint64_t n, std::uint64_t m) {
    const Rect from = row(n);
    send(kWmLButtonDown, kMkLButton, from.x + 4, from.y + from.height / 2);
    const Rect to = row(m);
    // Two pixels above the bottom edge is in the lower half, which means a drop after phrase m;
    // the distance from the handle also makes the press count as a move.
    send(kWmMouseMove, kMkLButton, to.x + 60, to.bottom() - 2);
  }
  bool dragging() const { return with_state([](SettingsWindowState& s) { return s.phrase_drag.has_value(); }); }
  bool timer_running() const { return timer_interval(window_, kPhraseDragTimer).has_value(); }
  // Runs what the window's queue holds, so that due timers fire.
  void pump() {
    WindowMessage message;
    // The bound keeps the loop finite if messages keep coming. A paint is validated instead of
    // dispatched, because WM_PAINT returns for as long as a part of the window is invalid.
    for (int i = 0; i < 64 && peek_message(message, true); ++i) {
      if (message.message == kWmPaint) {
        (void)validate_rect(message.window);
      } else {
        (void)dispatch_message(message);
      }
    }
  }
};

// Dropping p0 after p2 gives p1, p2, p0, and the order fields are numbered anew from 0 to match
// the lines.
TEST_F(PhraseDragProcedure, AReleaseOnATargetRewritesPhrasesTsvInTheNewOrder) {
  open_phrases();
  drag(0, 2);
  EXPECT_EQ(get_capture(), window_);
  EXPECT_EQ(timer_interval(window_, kPhraseDragTimer), 60U);
  const Rect to = row(2);
  send(kWmLButtonUp, 0, to.x + 60, to.bottom() - 2);
  EXPECT_EQ(read_file(file()), kHeader + "p1\tPhrase 1\t\t0\t0\t0\n" + "p2\tPhrase 2\t\t1\t0\t0\n" +
                                   "p0\tPhrase 0\t\t2\t0\t0\n");
  EXPECT_FALSE(dragging());
  EXPECT_FALSE(timer_running());
  EXPECT_EQ(get_capture(), std::nullopt);
}

TEST_F(PhraseDragProcedure, EscAndALostCaptureEndTheDragAndMoveNothing) {
  open_phrases();
  const std::string bytes = read_file(file());
  drag(0, 2);
  ASSERT_TRUE(dragging());
  (void)send_message(window_, kWmKeyDown, kVkEscape, 0);
  EXPECT_FALSE(dragging());
  EXPECT_FALSE(timer_running());
  EXPECT_EQ(get_capture(), std::nullopt) << "Esc releases the capture";
  // The button is still down after Esc, so its release arrives with no drag left and must not be
  // taken for a drop.
  const Rect to = row(2);
  send(kWmLButtonUp, 0, to.x + 60, to.bottom() - 2);
  EXPECT_EQ(read_file(file()), bytes) << "the release after Esc drops nothing";

  // A second drag from the same window also shows that Esc left nothing behind that blocks a new
  // one.
  drag(0, 2);
  ASSERT_TRUE(dragging());
  ASSERT_TRUE(release_capture());  // WM_CAPTURECHANGED
  EXPECT_FALSE(dragging());
  EXPECT_FALSE(timer_running());
  EXPECT_EQ(read_file(file()), bytes);
}

TEST_F(PhraseDragProcedure, TheTimerScrolls14PixelsEvery60MsInTheTopBand) {
  write_file(file(), phrases_file(40));
  open_phrases();
  // Starting at 30 reaches the clamp on the third step: 30, 16, 2, then 0 instead of -12.
  with_state([](SettingsWindowState& s) {
    s.scroll_offset = 30.0F;
    relayout(s);
  });
  // Measured after the scroll. A press above the viewport hits no row, so a phrase a little
  // further down the list is used.
  const Rect from = row(2);
  send(kWmLButtonDown, kMkLButton, from.x + 4, from.y + from.height / 2);
  ASSERT_TRUE(dragging()) << from.y;
  ASSERT_TRUE(timer_running());
  const Rect viewport = with_state([](SettingsWindowState& s) { return s.layout.body_rect; });
  // Ten pixels below the viewport's top is inside the scrolling band, and the sideways distance
  // makes the press a move. The pointer then rests, so the timer alone causes the scrolling.
  send(kWmMouseMove, kMkLButton, viewport.x + 300, viewport.y + 10);
  const auto offset = [] { return with_state([](SettingsWindowState& s) { return s.scroll_offset; }); };
  advance_window_clock(59);
  pump();
  EXPECT_FLOAT_EQ(offset(), 30.0F) << "not before 60 ms";
  advance_window_clock(1);
  pump();
  EXPECT_FLOAT_EQ(offset(), 16.0F);
  advance_window_clock(60);
  pump();
  EXPECT_FLOAT_EQ(offset(), 2.0F);
  advance_window_clock(60);
  pump();
  EXPECT_FLOAT_EQ(offset(), 0.0F);
  // At the top a further tick changes nothing, and it does not end the drag either.
  advance_window_clock(60);
  pump();
  EXPECT_FLOAT_EQ(offset(), 0.0F);
  EXPECT_TRUE(dragging());
}

TEST_F(PhraseDragProcedure, AFailedMoveShowsItsTextAndLeavesTheFile) {
  open_phrases();
  const std::string not_utf8 = kHeader + "p0\tPhrase \xFF\t\t0\t0\t0\n" + phrase_line(1, 1) + phrase_line(2, 2);
  // Written after the page was read, so the page still shows three phrases and the drag starts as
  // usual. The release works on the file as it is now, where the byte FF can't be part of UTF-8.
  write_file(file(), not_utf8);
  drag(0, 2);
  const Rect to = row(2);
  send(kWmLButtonUp, 0, to.x + 60, to.bottom() - 2);
  EXPECT_EQ(read_file(file()), not_utf8);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.toast_text; }),
            std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8));
  EXPECT_FALSE(dragging());
}

}  // namespace
}  // namespace tavn::settings_window
