// SPDX-License-Identifier: Apache-2.0
// The recents list's keys, pointer, wheel and scroll bar, and what opening an entry does to the
// window: languages, scroll, texts without a debounce, the current result, the buttons, the status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/window_input.h"
#include "translation_window_input_fixture.h"
#include "ui/translation_history_input.h"

namespace tavn {
namespace {

// Drives the translation window's recents list through window messages and through direct calls to
// its key, geometry and open functions, then checks the shared window state, the controls and the
// frame counts. Rows are written straight into that state, so a layout has to follow before the
// measurements mean anything. Row texts carry their index, which lets a test tell from the input
// box which entry was opened. The request generation serves as the count of openings: it goes up
// by one when an entry opens and stays put when a key or index opens nothing.
constexpr std::uint32_t kResizeOnly = kSwpNoMove | kSwpNoZOrder | kSwpNoActivate;

// The index goes into both texts, so row 3 shows up as "source 3" in the input and "result 3" in
// the result.
Recent plain_row(std::size_t i, std::string source_lang = "auto", std::string target_lang = "zh") {
  return Recent{"source " + std::to_string(i), "result " + std::to_string(i), "cloud", std::move(source_lang),
                std::move(target_lang)};
}
std::vector<Recent> plain_rows(std::size_t n) {
  std::vector<Recent> rows;
  for (std::size_t i = 0; i < n; ++i) rows.push_back(plain_row(i));
  return rows;
}

// A wheel message carries its signed delta in the high word. The cast through 16 unsigned bits
// keeps a negative delta from spreading its sign upwards: -120 becomes 0xFF88 and then 0xFF880000.
// The low word stays zero, so no key or button counts as held.
std::uintptr_t wheel_wparam(std::int16_t delta) {
  return static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16;
}

// Adds shortcuts to the input fixture that aim messages at the list and read its layout back. The
// handle and the metrics are fetched from the window state on each call instead of being kept.
class RecentsList : public testdata::TranslationInputTest {
 protected:
  // The window open for the session with these rows in its list, laid out as the window lays it out.
  void open_with(std::vector<Recent> rows) {
    open_window();
    state_->recents = std::move(rows);
    // The rows were assigned behind the window's back, so this layout, at the DPI already in
    // force, is what fits the list to them.
    relayout_translation_window(*state_, state_->dpi);
    pump();
    // A fatal assertion in a helper returns from the helper alone; the test that called it runs
    // on.
    ASSERT_TRUE(is_window_visible(list()));
  }
  WindowHandle list() const { return state_->recents_list; }
  // A snapshot by value: after a scroll, a resize or a change of DPI it has to be taken again, as
  // the drag test does for the thumb.
  HistoryListMetrics metrics() const { return history_list_metrics(*state_); }
  void size_list(std::int32_t width, std::int32_t height) {
    // The zero position is ignored because the flags forbid a move.
    ASSERT_TRUE(set_window_pos(list(), ZPlace::Keep, 0, 0, width, height, kResizeOnly));
  }
  // Sending is synchronous, so the state can be checked as soon as this returns, and the value is
  // the list's own reply to the key.
  std::intptr_t key(std::uint32_t virtual_key) { return send_message(list(), kWmKeyDown, virtual_key, 0); }
  // Goes straight to the list in its client coordinates, past the real pointer and hit testing.
  // Tests that need the pointer itself use screen points with move_mouse or click.
  void mouse(std::uint32_t message, std::int32_t x, std::int32_t y, std::uintptr_t keys = 0) {
    (void)send_message(list(), message, keys, make_point_lparam(x, y));
  }
  // The list's client point on the screen.
  WindowPoint on_screen(std::int32_t x, std::int32_t y) const {
    // Offsets from the window's corner equal client points only while the list has no frame around
    // its client area.
    const WindowRect rect = *get_window_rect(list());
    return {rect.left + x, rect.top + y};
  }
  std::uint64_t frames() {
    // Pending paints have to run first, or a frame caused by an earlier step would be counted
    // against the next one.
    pump();
    return window_frame_count(list());
  }
};

// 8 rows of 46 px (gaps of 4) in a 250 px client: 396 px of content, a page of 5 rows.
TEST_F(RecentsList, KeysOpenTheRowTheTableGives) {
  open_with(plain_rows(8));
  size_list(184, 250);
  const HistoryListMetrics m = metrics();
  // The table below relies on these sizes, so a changed row height stops the test here instead of
  // failing case after case.
  ASSERT_EQ(m.heights, std::vector<float>(8, 46.0F));
  ASSERT_EQ(m.geometry.content_height, 396.0F);
  ASSERT_EQ(recents_page_rows(250.0F, 396.0F, 8), 5U);

  const struct {
    const char* name;
    std::optional<std::size_t> selected;
    std::uint32_t key;
    // Empty means that the key is taken but opens nothing. With a page of 5, Page Up from row 6
    // gives 1 and from row 2 stops at 0; Page Down from row 1 gives 6 and from row 5 stops at 7.
    std::optional<std::size_t> opened;
  } cases[] = {
      {"Down without a selection opens the first row", std::nullopt, kVkDown, 0},
      {"Up without a selection opens the first row", std::nullopt, kVkUp, 0},
      {"Page Down without a selection opens the first row", std::nullopt, kVkPageDown, 0},
      {"Enter without a selection opens the first row", std::nullopt, kVkReturn, 0},
      {"End without a selection opens the last row", std::nullopt, kVkEnd, 7},
      {"Down on the last row does nothing", 7, kVkDown, std::nullopt},
      {"Up on the first row does nothing", 0, kVkUp, std::nullopt},
      {"Home on the first row does nothing", 0, kVkHome, std::nullopt},
      {"End on the last row does nothing", 7, kVkEnd, std::nullopt},
      {"Page Down on the last row does nothing", 7, kVkPageDown, std::nullopt},
      {"Enter opens the selected row again", 3, kVkReturn, 3},
      {"Space opens the selected row again", 3, kVkSpace, 3},
      {"Up", 3, kVkUp, 2},
      {"Down", 3, kVkDown, 4},
      {"Page Up from row 2 stops at the first row", 2, kVkPageUp, 0},
      {"Page Up from row 6 goes back a page", 6, kVkPageUp, 1},
      {"Page Up from row 5 goes back a page to the first", 5, kVkPageUp, 0},
      {"Page Down from row 5 stops at the last row", 5, kVkPageDown, 7},
      {"Page Down from row 1 goes on a page", 1, kVkPageDown, 6},
      {"Home", 4, kVkHome, 0},
      {"End", 4, kVkEnd, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set directly, so the starting selection itself opens nothing.
    state_->recents_selected = c.selected;
    // A marker that is not a row's text: finding it afterwards proves that the key left the input
    // alone.
    set_input("typed");
    size_list(184, 250);  // opening lays the window out again
    // Read after the setup steps, so that only the key can account for a difference.
    const std::uint64_t generation = state_->request_generation;
    // The reply is 0 in both kinds of case: a key that cannot move any further still counts as
    // handled.
    EXPECT_EQ(key(c.key), 0);
    if (c.opened) {
      EXPECT_EQ(state_->recents_selected, c.opened);
      EXPECT_EQ(state_->request_generation, generation + 1);
      EXPECT_EQ(input_text(), "source " + std::to_string(*c.opened));
    } else {
      EXPECT_EQ(state_->recents_selected, c.selected);
      // The first five cases open rows, so the counter is above zero by now and the equality below
      // does not merely compare two zeros.
      EXPECT_GT(state_->request_generation, 0U);
      EXPECT_EQ(state_->request_generation, generation);
      EXPECT_EQ(input_text(), "typed");
    }
  }
}

TEST_F(RecentsList, KeysTheListDoesNotTakeChangeNothing) {
  open_with(plain_rows(8));
  for (const std::uint32_t k : {kVkLeft, kVkRight, kVkTab, kVkDelete, kVkEscape, std::uint32_t{'A'}}) {
    SCOPED_TRACE(k);
    // The arguments are the key, the row count, the selection and the page size. Both forms are
    // tried because a missing selection has rules of its own for the keys the list takes.
    EXPECT_FALSE(recents_key_action(k, 8, 3, 5).handled);
    EXPECT_FALSE(recents_key_action(k, 8, std::nullopt, 5).handled);
    state_->recents_selected = 3;
    const std::uint64_t generation = state_->request_generation;
    (void)key(k);
    EXPECT_EQ(state_->recents_selected, 3U);
    EXPECT_EQ(state_->request_generation, generation);
  }
  // An empty list passes every key on, those it takes otherwise too.
  for (const std::uint32_t k : {kVkDown, kVkEnd, kVkReturn}) EXPECT_FALSE(recents_key_action(k, 0, std::nullopt, 1).handled);
  state_->recents.clear();
  // The old index 3 would point past the end of the emptied list.
  state_->recents_selected.reset();
  for (const std::uint32_t k : {kVkDown, kVkEnd, kVkReturn, kVkHome}) {
    SCOPED_TRACE(k);
    const std::uint64_t generation = state_->request_generation;
    (void)key(k);
    EXPECT_FALSE(state_->recents_selected);
    EXPECT_EQ(state_->request_generation, generation);
  }
  // The list is still empty here, so this reply does not depend on having rows.
  EXPECT_EQ(send_message(list(), kWmGetDlgCode, 0, 0), 0x81);
}

TEST_F(RecentsList, APageIsTheRowsOfTheAverageHeightThatFitAndAtLeastOne) {
  // The average is content over count, 396 / 8 = 49.5 px, gaps included. So 247.5 px holds exactly
  // 5 rows and 247.4 px only 4. In the last case the average would be 0.0625 px, yet the page is
  // 100, as with a divisor of at least 1; the page is not capped at the row count.
  const struct {
    float client, content;
    std::size_t count, page;
  } cases[] = {
      {250, 396, 8, 5}, {249, 396, 8, 5}, {247.5F, 396, 8, 5}, {247.4F, 396, 8, 4},
      {20, 396, 8, 1},  {0, 396, 8, 1},   {100, 0.5F, 8, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client);
    EXPECT_EQ(recents_page_rows(c.client, c.content, c.count), c.page);
  }
}

TEST_F(RecentsList, AnEntrysCodesSetTheLanguageChoicesAndUnknownCodesKeepThem) {
  // The source choices start with "auto", so a language sits one place higher there than among the
  // targets: "mvf" is 2 as a source and 1 as a target. "auto" is no target, so it keeps the old
  // choice, as an unknown or empty code does.
  const struct {
    const char* source;
    const char* target;
    std::uint64_t source_choice, target_choice;
  } cases[] = {
      {"mvf", "ru", 2, 4}, {"auto", "zh", 0, 0}, {"zh", "mvf", 1, 1}, {"mn_cyrl", "en", 3, 3},
      {"en", "mn_cyrl", 4, 2}, {"ru", "en", 5, 3}, {"xx", "yy", 5, 2}, {"auto", "auto", 0, 2},
      {"", "", 5, 2}, {"mw", "mn", 5, 2},
  };
  open_with(plain_rows(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " → " + c.target);
    state_->recents = {plain_row(0, c.source, c.target)};
    // Both start away from zero and are set anew for each case, so a kept choice differs from one
    // reset to the first item.
    state_->source_choice = 5;
    state_->target_choice = 2;
    open_recent_entry(*state_, 0);
    EXPECT_EQ(state_->source_choice, c.source_choice);
    EXPECT_EQ(state_->target_choice, c.target_choice);
  }
}

TEST_F(RecentsList, OpeningScrollsTheEntryJustIntoView) {
  open_with(plain_rows(20));  // rows at 50 i, 46 high: 996 px
  const float h = metrics().height;
  // Row 2 starts at 100 px, so the largest scroll must exceed that for its top to reach the top
  // edge unclamped.
  ASSERT_GT(996.0F - h, 100.0F);
  // Below the visible area: its bottom on the bottom edge.
  open_recent_entry(*state_, 15);
  // Row 15 ends at 15 * 50 + 46 = 796 px, and the scroll is that less the visible height.
  EXPECT_EQ(state_->recents_scroll, 15 * 50 + 46 - h);
  // Visible already: no scroll.
  const float shown = state_->recents_scroll;
  // Row 14 ends at 746 px, above the lower edge now at 796.
  open_recent_entry(*state_, 14);
  EXPECT_EQ(state_->recents_scroll, shown);
  // Above: its top on the top edge.
  open_recent_entry(*state_, 2);
  EXPECT_EQ(state_->recents_scroll, 100.0F);
  // The last row: the bottom of the content, never beyond.
  open_recent_entry(*state_, 19);
  EXPECT_EQ(state_->recents_scroll, 996.0F - h);
  // Past the end: nothing at all.
  const std::uint64_t generation = state_->request_generation;
  // Index 20 is the first one past the 20 rows.
  open_recent_entry(*state_, 20);
  EXPECT_EQ(state_->recents_selected, 19U);
  EXPECT_EQ(state_->request_generation, generation);
}

TEST_F(RecentsList, OpeningWritesBothTextsWithoutStartingATranslation) {
  open_with(plain_rows(3));
  type(u"x");
  // Typing must really have armed the timer, or its absence after the opening would prove nothing.
  ASSERT_TRUE(timer_interval(state_->hwnd, kAutoTranslateTimer));
  open_recent_entry(*state_, 1);
  EXPECT_EQ(input_text(), "source 1");
  EXPECT_EQ(result_text(), "result 1");
  EXPECT_FALSE(timer_interval(state_->hwnd, kAutoTranslateTimer));
  EXPECT_FALSE(state_->auto_translate_armed);
  EXPECT_FALSE(state_->programmatic_edit);
  // Twice the delay gives a timer that was left running the time to fire before the requests are
  // counted.
  advance(2 * kAutoTranslateDelayMs);
  answer();
  EXPECT_EQ(translation_requests(), 0U);
  EXPECT_EQ(result_text(), "result 1");
}

TEST_F(RecentsList, AnEntrysResultBecomesTheCurrentOneUnlessBlank) {
  // Text made of white space alone counts as no result, just like the empty string.
  const struct {
    const char* name;
    std::string result;
    std::optional<std::string> current;
  } cases[] = {{"filled", "result 0", "result 0"}, {"blank", " \n\t", std::nullopt}, {"empty", "", std::nullopt}};
  open_with(plain_rows(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A leftover value, so that clearing the result can be told from never touching it.
    state_->result = "earlier";
    state_->recents[0].dst = c.result;
    open_recent_entry(*state_, 0);
    EXPECT_EQ(state_->result, c.current);
  }
}

TEST_F(RecentsList, InsertNeedsATargetSessionAndTranslateNeedsAnInput) {
  // The second row's source is a single space, which has to count as no input although the text is
  // not empty.
  open_with({plain_row(0), Recent{" ", "result", "cloud", "auto", "zh"}});
  const WindowHandle insert = child(TranslationControl::insert);
  const WindowHandle copy = child(TranslationControl::copy);
  const WindowHandle translate = child(TranslationControl::translate);
  (void)enable_window(copy, false);
  // Copy was switched off by hand just before, so finding it enabled is the work of the opening.
  open_recent_entry(*state_, 0);
  EXPECT_TRUE(is_window_enabled(insert));
  EXPECT_TRUE(is_window_enabled(copy));
  EXPECT_TRUE(is_window_enabled(translate));
  open_recent_entry(*state_, 1);
  EXPECT_TRUE(is_window_enabled(copy));
  EXPECT_FALSE(is_window_enabled(translate));
  EXPECT_FALSE(is_window_enabled(child(TranslationControl::ai_run)));

  // The user alone: nowhere to insert into.
  close_translation_session(*state_, std::nullopt, false);
  // The first session is closed before this one opens, and this one is given no target.
  open_translation_window(*state_, std::nullopt, 0, std::nullopt, "", false, false);
  pump();
  state_->recents = plain_rows(1);
  (void)enable_window(insert, true);
  // Insert was enabled by hand just before, so finding it disabled shows that the opening decides
  // this afresh.
  open_recent_entry(*state_, 0);
  EXPECT_FALSE(is_window_enabled(insert));
}

TEST_F(RecentsList, OpeningClearsTheStatusAndEndsAScreenshotWait) {
  open_with(plain_rows(2));
  // Planted as an error, so that both the text and the error flag have something to clear.
  set_translation_status(*state_, "出错了", true);
  state_->capture_phase = 1;
  const std::uint64_t capture_generation = state_->capture_generation;
  open_recent_entry(*state_, 1);
  EXPECT_EQ(state_->status, "");
  EXPECT_FALSE(state_->status_is_error);
  EXPECT_EQ(state_->capture_phase, 2U);
  EXPECT_EQ(state_->capture_generation, capture_generation + 1);
  // The accessible names follow: the list names the selected row.
  EXPECT_NE(accessible_name(list()).find("source 1"), std::string::npos);
}

TEST_F(RecentsList, ALateAnswerOfAnEarlierRequestIsDropped) {
  open_with(plain_rows(2));
  // The request's worker runs only once the entry is open, so its answer comes late for sure.
  std::function<void()> held;
  // Keeps the worker's body instead of running it, and returns true so that the caller takes the
  // thread as started.
  state_->env.start_thread = [&held](std::string, std::function<void()> body) {
    held = std::move(body);
    return true;
  };
  set_input("原文");
  press(kIdTranslate);
  // Without a held body the button started no request, and there would be no late answer to test.
  ASSERT_TRUE(held);
  open_recent_entry(*state_, 1);
  // Runs the worker on the test's own thread; the pump after it delivers whatever the worker
  // posted to the window.
  held();  // "Hello" for the request made before
  pump();
  EXPECT_EQ(result_text(), "result 1");
  EXPECT_EQ(state_->result, "result 1");
}

TEST_F(RecentsList, HoverFollowsThePointerAndAnUnchangedHoverPaintsNothing) {
  open_with(plain_rows(20));
  const std::uint64_t start = frames();
  // Rows start every 50 px and are 46 high: y 10 and 45 lie in row 0, 50 is the first pixel of row
  // 1, and 97 and 98 fall in the gap from 96 to 100.
  mouse(kWmMouseMove, 20, 10);
  EXPECT_EQ(state_->recents_hover, 0U);
  const std::uint64_t hovered = frames();
  EXPECT_GT(hovered, start);
  mouse(kWmMouseMove, 60, 45);  // the same row
  EXPECT_EQ(state_->recents_hover, 0U);
  EXPECT_EQ(frames(), hovered);
  mouse(kWmMouseMove, 60, 50);
  EXPECT_EQ(state_->recents_hover, 1U);
  const std::uint64_t moved = frames();
  EXPECT_GT(moved, hovered);
  mouse(kWmMouseMove, 60, 97);  // the gap after row 1
  EXPECT_FALSE(state_->recents_hover);
  const std::uint64_t cleared = frames();
  EXPECT_GT(cleared, moved);
  mouse(kWmMouseMove, 60, 98);  // still no row
  EXPECT_EQ(frames(), cleared);
  // Scrolled: the row under y + scroll.
  set_history_scroll(*state_, 100.0F);
  // 10 + 100 = 110 px into the content, which is in row 2 (100 to 146).
  mouse(kWmMouseMove, 60, 10);
  EXPECT_EQ(state_->recents_hover, 2U);
}

TEST_F(RecentsList, TheHoverClearsWhenThePointerLeaves) {
  open_with(plain_rows(3));
  // Uses the real pointer, as leaving can only be noticed if the pointer was over the list before.
  // y 60 lies in row 1.
  move_mouse(on_screen(30, 60));
  pump();
  EXPECT_EQ(state_->recents_hover, 1U);
  const WindowRect window = *get_window_rect(state_->hwnd);
  // Still within the same top-level window: leaving the list alone is enough to clear the hover.
  move_mouse({window.left + 10, window.top + 200});
  pump();
  EXPECT_FALSE(state_->recents_hover);
}

TEST_F(RecentsList, AClickOpensTheRowUnderItAndNothingBelowTheLast) {
  open_with(plain_rows(3));
  // y 160 must lie inside the list yet below the last row, which ends at 3 * 46 + 2 * 4 = 146.
  ASSERT_GT(metrics().height, 200.0F);
  (void)set_focus(state_->input);
  mouse(kWmLButtonDown, 30, 160, kMkLButton);
  mouse(kWmLButtonUp, 30, 160);
  // The press takes the focus from the input even where there is no row to open.
  EXPECT_EQ(get_focus(), list());
  EXPECT_FALSE(state_->recents_selected);
  mouse(kWmLButtonDown, 30, 110, kMkLButton);
  // Checked before any button-up: the press itself opens the row.
  EXPECT_EQ(state_->recents_selected, 2U);
  EXPECT_EQ(input_text(), "source 2");
}

TEST_F(RecentsList, ADoubleClickOpensTheRowOnce) {
  open_with(plain_rows(3));
  const std::uint64_t generation = state_->request_generation;
  // Two clicks at one point in quick succession, of which the second must not open the entry
  // again.
  click(on_screen(30, 60));
  click(on_screen(30, 60));
  pump();
  EXPECT_EQ(state_->recents_selected, 1U);
  EXPECT_EQ(state_->request_generation, generation + 1);
}

TEST_F(RecentsList, AWheelNotchMoves48DipsWithinTheExcess) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    SCOPED_TRACE(dpi);
    open_with(plain_rows(20));
    relayout_translation_window(*state_, dpi);
    pump();
    const float excess = metrics().geometry.excess;
    const float step = 48.0F * static_cast<float>(dpi) / 96.0F;
    // Leaves room for the moves to 3 and 2.5 steps, so that neither is clamped.
    ASSERT_GT(excess, 4 * step);
    // From 2 steps, one notch down gives 3 and half a notch up gives 2.5, so partial deltas count
    // in proportion. Five notches up would pass the top and stop at 0; a hundred down stop at the
    // excess. A step is 48 px at 96 DPI and 72 px at 144.
    set_history_scroll(*state_, 2 * step);
    (void)send_message(list(), kWmMouseWheel, wheel_wparam(-120), 0);
    EXPECT_EQ(state_->recents_scroll, 3 * step);
    (void)send_message(list(), kWmMouseWheel, wheel_wparam(60), 0);
    EXPECT_EQ(state_->recents_scroll, 2.5F * step);
    (void)send_message(list(), kWmMouseWheel, wheel_wparam(600), 0);
    EXPECT_EQ(state_->recents_scroll, 0.0F);
    (void)send_message(list(), kWmMouseWheel, wheel_wparam(-12000), 0);
    EXPECT_EQ(state_->recents_scroll, excess);
    // Ends the session so that the next DPI starts from a newly opened one.
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(RecentsList, TheScrollBarHasTheListsTrackAndThumb) {
  // Ten rows of 96.4 px and nine gaps: 1000 px of content in 184 × 400.
  const std::vector<float> heights(10, 96.4F);
  // The arguments after the heights are width, visible height, scroll and scale. The thumb takes
  // the visible share of the track: 396 * 400 / 1000 = 158.4 px.
  const RecentsListGeometry top = recents_list_geometry(heights, 184, 400, 0, 1.0F);
  ASSERT_NEAR(top.content_height, 1000.0F, 1e-3);
  ASSERT_TRUE(top.track && top.thumb);
  EXPECT_EQ(top.track->x, 179.0F);
  EXPECT_EQ(top.track->width, 4.0F);
  EXPECT_EQ(top.track->y, 2.0F);
  EXPECT_EQ(top.track->height, 396.0F);
  EXPECT_NEAR(top.thumb->height, 158.4F, 1e-3);
  EXPECT_EQ(top.thumb->y, 2.0F);
  EXPECT_EQ(top.thumb->x, 179.0F);
  // At the full scroll of 600 px the thumb's lower end meets the track's, at 398 px.
  const RecentsListGeometry bottom = recents_list_geometry(heights, 184, 400, top.excess, 1.0F);
  EXPECT_NEAR(bottom.thumb->y, 2.0F + 396.0F - 158.4F, 1e-3);
  // Half a pixel of overflow shows no bar.
  const RecentsListGeometry fits = recents_list_geometry(heights, 184, 999.6F, 0, 1.0F);
  EXPECT_FALSE(fits.track);
  EXPECT_FALSE(fits.thumb);
  EXPECT_FALSE(recents_bar_hit(fits, 181, 100, 1.0F));
  EXPECT_TRUE(recents_list_geometry(heights, 184, 999.4F, 0, 1.0F).track);
}

TEST_F(RecentsList, TheBarIsHitWithinFourUnroundedDipsOfTheTrack) {
  // At 108 DPI the slop is 4.5 px while the track is round(4.5) = 5 wide.
  const float s = 1.125F;
  const std::vector<float> heights(10, 96.4F);
  const RecentsListGeometry g = recents_list_geometry(heights, 184, 400, 0, s);
  ASSERT_TRUE(g.track);
  const float x = g.track->x;
  ASSERT_EQ(g.track->width, 5.0F);
  // The sideways range includes its left end and excludes its right one: x - 4.5 hits, x + 5 + 4.5
  // does not. Above and below there is no slop, and the track's bottom edge is already outside.
  // Quarter and half pixels are exact in binary, so the edges can be tested precisely.
  const struct {
    float x, y;
    bool hit;
  } cases[] = {
      {x - 4.5F, 100, true},      {x - 4.75F, 100, false},    {x + 5 + 4.25F, 100, true},
      {x + 5 + 4.5F, 100, false}, {x + 2, g.track->y, true},  {x + 2, g.track->y - 0.25F, false},
      {x + 2, g.track->y + g.track->height - 0.25F, true}, {x + 2, g.track->y + g.track->height, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(recents_bar_hit(g, c.x, c.y, s), c.hit);
  }
}

TEST_F(RecentsList, ThumbPressesCentreOrKeepTheGrabAndMovesDragIt) {
  open_with(plain_rows(20));
  const HistoryListMetrics start = metrics();
  ASSERT_TRUE(start.geometry.track && start.geometry.thumb);
  const PixelBox track = *start.geometry.track;
  const float thumb = start.geometry.thumb->height;
  const float excess = start.geometry.excess;
  // The pointer less the grab is the thumb's top, and its share of the free travel is the share of
  // the excess. With a track of 396 px from y 2, a 158.4 px thumb and 600 px of excess, y 200
  // grabbed at 79.2 gives 118.8 / 237.6 * 600 = 300. The lower bound of 1 avoids dividing by zero
  // when the thumb fills the track.
  const auto scroll_for = [&](float y, float grab) {
    return std::clamp((y - grab - track.y) / std::max(track.height - thumb, 1.0F) * excess, 0.0F, excess);
  };
  const auto x = static_cast<std::int32_t>(track.x) + 1;

  // On the track away from the thumb: the thumb's middle comes under the pointer.
  const std::int32_t far = static_cast<std::int32_t>(track.y + track.height * 0.7F);
  mouse(kWmLButtonDown, x, far, kMkLButton);
  EXPECT_TRUE(state_->recents_thumb_dragged);
  EXPECT_EQ(get_capture(), list());
  EXPECT_EQ(state_->recents_thumb_grab, thumb / 2.0F);
  EXPECT_FLOAT_EQ(state_->recents_scroll, scroll_for(static_cast<float>(far), thumb / 2.0F));
  const PixelBox centred = *metrics().geometry.thumb;
  EXPECT_NEAR(centred.y + centred.height / 2.0F, static_cast<float>(far), 1e-3);
  // Moving drags by the pointer's travel.
  mouse(kWmMouseMove, x, far - 40, kMkLButton);
  EXPECT_FLOAT_EQ(state_->recents_scroll, scroll_for(static_cast<float>(far - 40), thumb / 2.0F));
  // Coordinates travel as 16-bit values and must be read back signed: -500 taken as 65036 would
  // scroll to the end instead of the top.
  mouse(kWmMouseMove, x, -500, kMkLButton);
  EXPECT_EQ(state_->recents_scroll, 0.0F);
  mouse(kWmMouseMove, x, 5000, kMkLButton);
  EXPECT_EQ(state_->recents_scroll, excess);
  mouse(kWmLButtonUp, x, 5000);
  EXPECT_FALSE(get_capture());
  EXPECT_FALSE(state_->recents_thumb_dragged);

  // On the thumb: the point grabbed stays under the pointer, so nothing moves.
  set_history_scroll(*state_, excess / 3.0F);
  const PixelBox held = *metrics().geometry.thumb;
  // Rounding up first gives a whole pixel that lies 10 to 11 px below the thumb's fractional top.
  const auto on_thumb = static_cast<std::int32_t>(std::ceil(held.y)) + 10;
  const float before = state_->recents_scroll;
  mouse(kWmLButtonDown, static_cast<std::int32_t>(track.x - 3.5F), on_thumb, kMkLButton);  // in the slop
  EXPECT_TRUE(state_->recents_thumb_dragged);
  EXPECT_FLOAT_EQ(state_->recents_thumb_grab, static_cast<float>(on_thumb) - held.y);
  // Only nearly equal, since the scroll goes through the thumb's position and back in floats.
  EXPECT_NEAR(state_->recents_scroll, before, 1e-3);
  mouse(kWmMouseMove, x, on_thumb + 25, kMkLButton);
  EXPECT_FLOAT_EQ(state_->recents_scroll, scroll_for(static_cast<float>(on_thumb + 25), state_->recents_thumb_grab));
  EXPECT_EQ(state_->recents_selected, std::nullopt);  // no row was opened by the presses
}

TEST_F(RecentsList, LosingTheCaptureEndsTheDrag) {
  open_with(plain_rows(20));
  const PixelBox track = *metrics().geometry.track;
  const auto x = static_cast<std::int32_t>(track.x) + 1;
  mouse(kWmLButtonDown, x, 200, kMkLButton);
  ASSERT_TRUE(state_->recents_thumb_dragged);
  // Counted while the drag is still on, as the baseline for the repaint that its end must cause.
  const std::uint64_t dragging = frames();
  (void)set_capture(state_->hwnd);
  // The drag ends although no button-up was sent: handing the capture to another window is enough.
  EXPECT_FALSE(state_->recents_thumb_dragged);
  EXPECT_GT(frames(), dragging);  // the thumb is drawn undragged again
  const float scroll = state_->recents_scroll;
  mouse(kWmMouseMove, x, 20);
  EXPECT_EQ(state_->recents_scroll, scroll);
  // A plain move hovers again.
  const HistoryListMetrics now = metrics();
  // The scroll depends on the list's height, so the expected row is worked out from the current
  // layout rather than written down.
  EXPECT_EQ(state_->recents_hover, recents_row_at(now.geometry, now.heights, 20.0F + scroll));
  // Rules out the gap between rows, where both sides of the comparison above would be empty.
  EXPECT_TRUE(state_->recents_hover);
  (void)release_capture();
}

TEST_F(RecentsList, FocusChangesRepaint) {
  open_with(plain_rows(3));
  (void)set_focus(state_->input);
  // The focus is already in the input, so the next frames can only come from the list gaining it
  // and then losing it.
  const std::uint64_t before = frames();
  (void)set_focus(list());
  const std::uint64_t focused = frames();
  EXPECT_GT(focused, before);
  (void)set_focus(state_->input);
  EXPECT_GT(frames(), focused);
}

}  // namespace
}  // namespace tavn
