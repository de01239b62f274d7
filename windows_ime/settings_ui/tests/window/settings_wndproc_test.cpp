// SPDX-License-Identifier: Apache-2.0
#include "window/settings_wndproc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_system/system_menu.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_frame.h"
#include "platform/window_system/window_painting.h"
#include "settings_window_fixture.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"
#include "window/size_limits.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;
using testing::with_state;

// Sends messages to a real window running settings_wndproc and checks the answer, the state left
// in the thread's cell and, through default_procedure_calls, whether the default procedure was
// reached. Points come from the layout kept in the state; non-client messages need them in screen
// coordinates, mouse messages for the client area in client coordinates. The state is reached
// through with_state, whose borrow ends before the next message is sent, since the procedure works
// on the same cell. Sent messages are handled at once, while posted ones wait until a test takes
// or runs the queue.
WindowPoint centre(const Rect& r) {
  return {static_cast<std::int32_t>(r.x + r.width / 2), static_cast<std::int32_t>(r.y + r.height / 2)};
}

// For mouse moves and button releases, which carry client coordinates; hit tests and non-client
// presses take screen_lparam instead.
std::intptr_t client_lparam(WindowPoint p) { return make_point_lparam(p.x, p.y); }

// Returns a copy that stays usable after the borrow. It does not follow later changes, so it has
// to be fetched again once the window is resized or the pages are replaced.
settings_layout::PageLayout current_layout() {
  return with_state([](SettingsWindowState& s) { return s.layout; });
}

// Emptying the queue is part of the answer: the commands are taken without being run, so a close
// found here does not close the window, and a second call starts from nothing.
std::vector<std::uintptr_t> posted_system_commands() {
  std::vector<std::uintptr_t> commands;
  for (const WindowMessage& m : testing::take_queued_messages()) {
    if (m.message == kWmSysCommand) commands.push_back(m.wparam);
  }
  return commands;
}

class SettingsProcedure : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    // The base registers the window class that create() needs.
    SettingsWindowTest::SetUp();
    create();
  }
  // The navigable pages, input current, laid out for the client.
  void use_navigable_pages() {
    with_state([](SettingsWindowState& s) {
      s.page_models = testing::navigable_pages();
      s.current_page = 0;
      // Replacing the pages leaves the stored layout describing the old ones until this runs.
      relayout(s);
    });
  }
  std::string current_page_id() {
    // Copied into a string, because the id is only a view and a later message may replace the
    // pages. at() throws if the index has fallen outside the list.
    return with_state([](SettingsWindowState& s) { return std::string(s.page_models.at(s.current_page).id); });
  }
};

TEST_F(SettingsProcedure, TheClientAreaReachesTheWindowsTopEdge) {
  // The window is 1016 × 728 and the frame takes 8 pixels left, right and bottom: 1016 - 16 = 1000
  // and 728 - 8 = 720, with nothing taken at the top.
  EXPECT_EQ(get_client_rect(window_), (WindowRect{0, 0, 1000, 720}));
  // The window stands at (100, 100), so the client origin moves by the left border only.
  EXPECT_EQ(client_to_screen(window_, {0, 0}), (WindowPoint{108, 100}));
  // The frame's total width of 8 + 8, its height of 8 + 0, and the DPI.
  EXPECT_EQ(remembered_frame_metrics(), (FrameMetrics{16, 8, 96}));
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return std::pair(s.client_width, s.client_height); }),
            (std::pair<std::uint32_t, std::uint32_t>(1000, 720)));
}

TEST_F(SettingsProcedure, HitTestingFindsTheTopBandTheCaptionItsButtonsAndTheClient) {
  const settings_layout::PageLayout layout = current_layout();
  // Leaves room for a header point between the top band and the body. The point is halfway between
  // y = 8 and the body's top, so a body starting at 48 would put it at 28.
  ASSERT_GT(layout.body_rect.y, 10.0F);
  const WindowPoint header{static_cast<std::int32_t>(layout.body_rect.x + 40),
                           static_cast<std::int32_t>((8 + layout.body_rect.y) / 2)};
  struct Case {
    const char* what;
    WindowPoint point;
    std::intptr_t code;
  };
  // The client is 1000 wide, so x = 997 is three pixels from its right edge. There the resize
  // corner wins over the close button, which the maximized window below answers the other way.
  const Case cases[] = {
      {"top left corner", {3, 3}, kHtTopLeft},
      {"top edge", {500, 3}, kHtTop},
      {"top right corner", {997, 3}, kHtTopRight},
      {"free header", header, kHtCaption},
      {"minimize", centre(layout.caption_buttons[0]), kHtMinButton},
      {"maximize", centre(layout.caption_buttons[1]), kHtMaxButton},
      {"close", centre(layout.caption_buttons[2]), kHtClose},
      {"body", centre(layout.body_rect), kHtClient},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before each send, since earlier messages, those of the window's creation among them,
    // may already have reached the default procedure.
    const auto calls = default_procedure_calls(window_, kWmNcHitTest);
    EXPECT_EQ(send_message(window_, kWmNcHitTest, 0, screen_lparam(c.point)), c.code);
    EXPECT_EQ(default_procedure_calls(window_, kWmNcHitTest), calls);
  }

  // The left, right and bottom frame stay the system's.
  for (const WindowPoint outside : {WindowPoint{-4, 300}, WindowPoint{1003, 300}, WindowPoint{500, 724}}) {
    // Each point lies within one 8-pixel border: x = -4 in the left one, x = 1003 in the right one
    // past 1000, and y = 724 in the bottom one past 720.
    SCOPED_TRACE(std::to_string(outside.x) + ", " + std::to_string(outside.y));
    const auto calls = default_procedure_calls(window_, kWmNcHitTest);
    const WindowPoint screen = client_to_screen(window_, outside).value();
    EXPECT_EQ(send_message(window_, kWmNcHitTest, 0, screen_lparam(outside)), default_nc_hit_test(window_, screen));
    // Exactly one more: the procedure passed the message on, and asking default_nc_hit_test
    // directly for the expected code is not counted.
    EXPECT_EQ(default_procedure_calls(window_, kWmNcHitTest), calls + 1);
  }
}

TEST_F(SettingsProcedure, AMaximizedWindowHasNoTopBand) {
  (void)show_window(window_, kSwMaximize);
  ASSERT_TRUE(is_zoomed(window_));
  // Measured rather than written down, as a maximized size depends on the screen. The layout too
  // is fetched only now, after the resize.
  const WindowRect client = get_client_rect(window_).value();
  const settings_layout::PageLayout layout = current_layout();
  // The same three pixels from the top gave a resize code in the normal window; a maximized one
  // cannot be resized by its edge, so they belong to the caption.
  EXPECT_EQ(send_message(window_, kWmNcHitTest, 0, screen_lparam({client.right / 2, 3})), kHtCaption);
  EXPECT_EQ(send_message(window_, kWmNcHitTest, 0, screen_lparam({3, 3})), kHtCaption);
  EXPECT_EQ(send_message(window_, kWmNcHitTest, 0, screen_lparam({client.right - 3, 1})), kHtClose)
      << "the close button reaches the corner";
  EXPECT_EQ(send_message(window_, kWmNcHitTest, 0, screen_lparam(centre(layout.caption_buttons[1]))), kHtMaxButton);
  EXPECT_TRUE(with_state([](SettingsWindowState& s) { return s.maximized; }));
}

TEST_F(SettingsProcedure, TheCloseButtonActsOnlyWhenPressAndReleaseBothLandOnIt) {
  (void)show_window(window_, kSwShowNormal);
  const settings_layout::PageLayout layout = current_layout();
  // Both points are worked out before the first press, while the window still has a state to take
  // them from.
  const WindowPoint close = centre(layout.caption_buttons[2]);
  const WindowPoint off = centre(layout.body_rect);
  (void)testing::take_queued_messages();

  EXPECT_EQ(send_message(window_, kWmNcLButtonDown, kHtClose, screen_lparam(close)), 0);
  // After a press on the button the moves and the release arrive as client messages, even where
  // the pointer is over the caption, which is how a window that holds the mouse capture receives
  // them.
  EXPECT_EQ(send_message(window_, kWmMouseMove, kMkLButton, client_lparam(off)), 0);
  EXPECT_EQ(send_message(window_, kWmLButtonUp, 0, client_lparam(off)), 0);
  // The check also clears the queue, so nothing from the first attempt can be counted towards the
  // second.
  EXPECT_TRUE(posted_system_commands().empty()) << "released away from the button";
  EXPECT_TRUE(is_window(window_));

  // The pointer leaves the button and comes back before the release: only the two ends of the
  // press decide, not the way between them.
  EXPECT_EQ(send_message(window_, kWmNcLButtonDown, kHtClose, screen_lparam(close)), 0);
  EXPECT_EQ(send_message(window_, kWmMouseMove, kMkLButton, client_lparam(off)), 0);
  EXPECT_EQ(send_message(window_, kWmMouseMove, kMkLButton, client_lparam(close)), 0);
  // The release merely posts the close command. The window is still there until the queue has been
  // run.
  EXPECT_EQ(send_message(window_, kWmLButtonUp, 0, client_lparam(close)), 0);
  (void)process_queued_messages();
  EXPECT_FALSE(is_window(window_)) << "SC_CLOSE closed the window";
  EXPECT_FALSE(window_state_cell().present()) << "WM_DESTROY dropped the state";
  // The quit is still queued after that run. Taking it here also keeps it from ending a later
  // message loop on this thread.
  const auto left = testing::take_queued_messages();
  EXPECT_TRUE(std::ranges::any_of(left, [](const WindowMessage& m) { return m.message == kWmQuit; }));
}

TEST_F(SettingsProcedure, OnlyAMoveOverMaximizeIsLeftToTheDefaultProcedure) {
  const settings_layout::PageLayout layout = current_layout();
  struct Case {
    std::intptr_t code;
    // Refers into layout, which is declared before the table and outlives it.
    const Rect& button;
    bool to_default;
  };
  const Case cases[] = {{kHtMinButton, layout.caption_buttons[0], false},
                        {kHtMaxButton, layout.caption_buttons[1], true},
                        {kHtClose, layout.caption_buttons[2], false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto calls = default_procedure_calls(window_, kWmNcMouseMove);
    // A non-client mouse message carries the hit-test code in its wparam. The answer is 0 for all
    // three buttons, so only the call count tells which one was passed on.
    EXPECT_EQ(send_message(window_, kWmNcMouseMove, static_cast<std::uintptr_t>(c.code), screen_lparam(centre(c.button))),
              0);
    EXPECT_EQ(default_procedure_calls(window_, kWmNcMouseMove), calls + (c.to_default ? 1 : 0));
  }
}

TEST_F(SettingsProcedure, AForwardedRecordOpensThePhraseEditorOnlyWhenItIsAValidTarget) {
  use_navigable_pages();
  // Forty characters from 33 up to 33 + 39 = 72. Starting at 33 leaves out the space, which has a
  // case of its own.
  std::string printable;
  for (char c = 33; printable.size() < 40; ++c) printable.push_back(c);
  ASSERT_EQ(printable.back(), 72);
  std::string with_terminator = "edit-phrase:" + printable;
  // Added with push_back so that the zero byte is really part of the string and is counted in its
  // size: 12 for the prefix, 40 and 1 make 53, one more than the longest record accepted.
  with_terminator.push_back('\0');
  struct Case {
    const char* what;
    std::uintptr_t tag;
    std::optional<std::string> bytes;  // none: no data pointer
    std::intptr_t answer;
  };
  // Each refused record breaks one rule. The first has valid text under a wrong tag, and "\xC3"
  // opens a two-byte sequence that never ends. The two accepted records come last: opening a page
  // rebuilds the list from the settings, after which page 0 need not be the input page that the
  // refused ones expect.
  const Case cases[] = {
      {"another tag", 0x54565051, "edit-phrase:abc", 0},
      {"no data", kPhraseHandOver, std::nullopt, 0},
      {"53 bytes counting a terminator", kPhraseHandOver, with_terminator, 0},
      {"invalid UTF-8", kPhraseHandOver, "edit-phrase:ab\xC3", 0},
      {"the prefix alone", kPhraseHandOver, "edit-phrase:", 0},
      {"41 bytes after it", kPhraseHandOver, "edit-phrase:" + printable + "!", 0},
      {"a space", kPhraseHandOver, "edit-phrase:a b", 0},
      {"another target", kPhraseHandOver, "phrase", 0},
      {"40 printable bytes", kPhraseHandOver, "edit-phrase:" + printable, 1},
      {"one byte", kPhraseHandOver, "edit-phrase:x", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to the first page each time, so an earlier success cannot pass for this one.
    with_state([](SettingsWindowState& s) { s.current_page = 0; });
    CopyDataStruct record;
    record.dw_data = c.tag;
    // Without a pointer the size still says 5, so it is the null pointer and not an empty length
    // that has to be refused.
    record.cb_data = c.bytes ? static_cast<std::uint32_t>(c.bytes->size()) : 5;
    record.lp_data = c.bytes ? c.bytes->data() : nullptr;
    // send_message returns only after the record has been handled, so the record and the bytes it
    // points to may be locals.
    EXPECT_EQ(send_message(window_, kWmCopyData, 0, reinterpret_cast<std::intptr_t>(&record)), c.answer);
    EXPECT_EQ(current_page_id(), c.answer == 1 ? "phrase" : "input");
  }
  EXPECT_EQ(send_message(window_, kWmCopyData, 0, 0), 0) << "no record at all";
}

TEST_F(SettingsProcedure, TheOpenPageMessageOpensThePageOfItsIndex) {
  use_navigable_pages();
  // An opened page rebuilds the pages from the settings, which then show no welcome page either.
  with_state([](SettingsWindowState& s) { s.settings.onboarding_done = true; });
  struct Case {
    std::uintptr_t index;
    const char* page;
  };
  // The index counts in a fixed numbering of pages, not in page_models: 12 opens about, although
  // it is the third of three here. An index that names no page in the list leaves the current one.
  // The last value is the largest the type holds and would turn into -1 if narrowed to a signed
  // number.
  for (const Case c : {Case{15, "input"}, Case{12, "about"}, Case{5, "phrase"}, Case{0, "input"},
                       Case{static_cast<std::uintptr_t>(-1), "input"}}) {
    SCOPED_TRACE(c.index);
    with_state([](SettingsWindowState& s) {
      // Without this an index that opens nothing would show the page of the case before.
      s.current_page = 0;
      s.scroll_offset = 0;
    });
    EXPECT_EQ(send_message(window_, kOpenPageMessage, c.index, 0), 0);
    EXPECT_EQ(current_page_id(), c.page) << "welcome (0) is no page here";
  }
}

TEST_F(SettingsProcedure, ASizeKeepsAClientOfAtLeastOnePixelEachWay) {
  struct Case {
    std::uintptr_t kind;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t client_width;
    std::uint32_t client_height;
    bool maximized;
  };
  // Only a zero is raised to 1, each direction by itself: 640 × 0 becomes 640 × 1 and 0 × 480
  // becomes 1 × 480. The window keeps its real size, as only the message is sent.
  const Case cases[] = {
      {kSizeRestored, 640, 0, 640, 1, false},
      {kSizeRestored, 0, 480, 1, 480, false},
      {kSizeRestored, 0, 0, 1, 1, false},
      {kSizeMaximized, 1920, 1040, 1920, 1040, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // A small frame is planted so that its removal can be seen. A frame drawn for the old size
    // must not be shown after a resize.
    with_state([](SettingsWindowState& s) { s.frame_pixmap = Pixmap::create(4, 4); });
    EXPECT_EQ(send_message(window_, kWmSize, c.kind, make_point_lparam(c.width, c.height)), 0);
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.client_width, c.client_width);
      EXPECT_EQ(s.client_height, c.client_height);
      EXPECT_EQ(s.maximized, c.maximized);
      EXPECT_FALSE(s.frame_pixmap.has_value());
    });
  }
}

TEST_F(SettingsProcedure, AltAloneOpensNoSystemMenuButAltSpaceDoes) {
  // The records are kept outside the window, so leftovers are cleared first and the test's own
  // entry at the end.
  clear_system_menu_records();
  EXPECT_EQ(send_message(window_, kWmSysCommand, kScKeyMenu, 0), 0);
  // The command has to be compared with its low four bits masked off; a plain comparison would let
  // this one through to the menu.
  EXPECT_EQ(send_message(window_, kWmSysCommand, kScKeyMenu | 0x3U, 0), 0) << "the low four bits are the system's";
  EXPECT_TRUE(system_menu_records().empty());
  (void)send_message(window_, kWmSysCommand, kScKeyMenu, ' ');
  EXPECT_EQ(system_menu_records(), (std::vector<SystemMenuRecord>{{window_, SystemMenuEntry::MenuShown}}));
  clear_system_menu_records();
}

// Composition is a switch outside the window, so TearDown turns it on again even when a test stops
// halfway.
class WithoutComposition : public SettingsProcedure {
 protected:
  void TearDown() override {
    set_dwm_composition(true);
    SettingsProcedure::TearDown();
  }
};

TEST_F(WithoutComposition, TheSystemDrawsNoCaptionOverTheWindow) {
  (void)show_window(window_, kSwShowNormal);
  set_dwm_composition(false);
  const std::string title = "Renamed settings";
  // Setting the text is a moment when the default procedure may draw a caption of its own. The new
  // title must still be stored, while the paint count below stays at zero.
  EXPECT_NE(send_message(window_, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str())), 0);
  EXPECT_EQ(window_text(window_), title);
  // Answered with 0 by the procedure itself. As the default one would be free to answer 0 too, the
  // count below is what shows that it was not asked.
  EXPECT_EQ(send_message(window_, 0x00AE, 0, 0), 0);
  EXPECT_EQ(send_message(window_, 0x00AF, 0, 0), 0);
  EXPECT_EQ(system_caption_paints(window_), 0U);
  EXPECT_EQ(default_procedure_calls(window_, 0x00AE), 0U);
  // The visible bit is read from the style directly, because a window left without it would count
  // as hidden although nobody hid it.
  EXPECT_NE(get_window_long(window_, WindowLong::Style) & kWsVisible, 0) << "the window is shown again after";
  EXPECT_TRUE(is_window_visible(window_));

  // Composing, the default procedure has them.
  set_dwm_composition(true);
  EXPECT_EQ(send_message(window_, 0x00AE, 0, 0), 0);
  // One call in all: the message sent without composition was not counted, this one is.
  EXPECT_EQ(default_procedure_calls(window_, 0x00AE), 1U);
}

TEST_F(SettingsProcedure, TheMinimumTrackSizeAddsTheMeasuredFrame) {
  // Three pages: the navigation column stays below the minimum height.
  use_navigable_pages();
  MinMaxInfo info;
  EXPECT_EQ(send_message(window_, kWmGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
  // The frame of 16 and 8 is added to a minimum client of 880 × 600, giving 896 × 608.
  EXPECT_EQ(info.min_track_size, (WindowPoint{896, 608}));
  EXPECT_EQ(send_message(window_, kWmGetMinMaxInfo, 0, 0), 0) << "no record";

  // A WM_NCCALCSIZE measures the frame again: the client keeps the window's top.
  NcCalcSizeParams params;
  // The same 1016 × 728 window at another place. The first rectangle goes in as the window and
  // comes back as the client: 300 + 8, 200, 1316 - 8 and 928 - 8.
  params.rects[0] = WindowRect{300, 200, 1316, 928};
  params.rects[1] = params.rects[0];
  params.rects[2] = params.rects[0];
  EXPECT_EQ(send_message(window_, kWmNcCalcSize, 1, reinterpret_cast<std::intptr_t>(&params)), 0);
  EXPECT_EQ(params.rects[0], (WindowRect{308, 200, 1308, 920}));
  EXPECT_EQ(send_message(window_, kWmGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
  // Position has no part in the frame, so measuring it again gives the same minimum.
  EXPECT_EQ(info.min_track_size, (WindowPoint{896, 608}));
}

TEST_F(SettingsProcedure, ARefreshBuildsTheRealPagesFromTheSettingsTheyRead) {
  // One flag drives several settings together, and the loop below runs it both ways, so a value
  // that merely happens to be the default cannot pass twice. The result is a pair of copies,
  // usable after the borrow.
  const auto refreshed = [](bool key_sound, const char* input_language) {
    return with_state([&](SettingsWindowState& s) {
      s.settings.key_sound = key_sound;
      s.settings.offline_mode = key_sound;
      s.settings.bo_layout = key_sound ? BoLayout::Sambhota : BoLayout::Monlam;
      s.settings.input_language = input_language;
      refresh_page(s);
      return std::pair(s.page_data, s.page_models);
    });
  };
  for (const bool key_sound : {true, false}) {
    SCOPED_TRACE(key_sound);
    const auto [data, pages] = refreshed(key_sound, key_sound ? "bo" : "no such language");
    EXPECT_EQ(data.key_sound, key_sound);
    EXPECT_EQ(data.offline_mode, key_sound);
    EXPECT_EQ(data.bo_layout, key_sound ? BoLayout::Sambhota : BoLayout::Monlam);
    // A name that is no known language becomes an empty value instead of falling back to some
    // language.
    EXPECT_EQ(data.input_language, key_sound ? std::optional(Language::Bo) : std::nullopt);
    const auto appearance = std::ranges::find(pages, std::string_view("appearance"), &settings_model::SettingsPage::id);
    ASSERT_NE(appearance, pages.end());
    // Stops the test before row 16 is read from a list that is too short.
    ASSERT_EQ(appearance->rows.size(), 18U);
    EXPECT_EQ(appearance->rows[16].id, "key_sound_volume");
    // The volume row stays listed while the key sound is off; it is only disabled.
    EXPECT_EQ(appearance->rows[16].enabled, key_sound);
  }
}

TEST_F(SettingsProcedure, TheOfflinePageStaysWhileOnScreenAndGoesAtTheRefreshAfterLeavingIt) {
  enum class Move { Stay, Open, Leave };
  struct Step {
    const char* what;
    bool offered;
    Move move;
    bool listed;
    bool on_screen;
  };
  // The steps share one state and build on each other: the page opened in the second is found in
  // the list built by the first, and the third withdraws the offer while that page is current.
  const Step steps[] = {
      {"offered", true, Move::Stay, true, false},
      {"opened", true, Move::Open, true, true},
      {"withdrawn while on screen", false, Move::Stay, true, true},
      {"left", false, Move::Leave, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const auto [listed, on_screen] = with_state([&](SettingsWindowState& s) {
      // Looked up again at each call, because refresh_page replaces the list and an iterator from
      // before would no longer be valid.
      const auto offline_page = [&s] {
        return std::ranges::find(s.page_models, std::string_view("offline_ai"), &settings_model::SettingsPage::id);
      };
      s.offline_feature = step.offered;
      if (step.move == Move::Open) s.current_page = static_cast<std::size_t>(offline_page() - s.page_models.begin());
      // Leaving comes before the refresh, which then finds the page neither offered nor on screen
      // and drops it. Refreshed first, the page would stay for one more round.
      if (step.move == Move::Leave) s.current_page = 0;
      refresh_page(s);
      return std::pair(offline_page() != s.page_models.end(),
                       s.current_page < s.page_models.size() && s.page_models[s.current_page].id == "offline_ai");
    });
    EXPECT_EQ(listed, step.listed);
    EXPECT_EQ(on_screen, step.on_screen);
  }
}

TEST_F(SettingsProcedure, PaintingPresentsTheRenderedFrame) {
  (void)show_window(window_, kSwShowNormal);
  use_navigable_pages();
  (void)invalidate_rect(window_, std::nullopt, false);
  EXPECT_EQ(send_message(window_, kWmPaint, 0, 0), 0);
  // Rendered a second time from the unchanged state, so it must match what the paint put on the
  // window.
  const std::optional<FrameImage> rendered = render_frame();
  ASSERT_TRUE(rendered.has_value());
  const WindowImage shown = window_frame(window_).value().image;
  ASSERT_EQ(shown.width, rendered->width);
  ASSERT_EQ(shown.height, rendered->height);
  std::vector<std::uint8_t> shown_bytes;
  shown_bytes.reserve(shown.words.size() * 4);
  for (const std::uint32_t word : shown.words) {
    // Each word is taken apart from its lowest byte up, so 0x04030201 becomes 1, 2, 3, 4, the
    // order in which the rendered frame holds its bytes.
    for (const int shift : {0, 8, 16, 24}) shown_bytes.push_back(static_cast<std::uint8_t>(word >> shift));
  }
  EXPECT_TRUE(shown_bytes == rendered->bytes);
}

TEST_F(SettingsProcedure, WithoutAStateTheRequestsDoNothing) {
  // Only the state goes; the window lives on and can still receive messages, as it may between
  // losing its state and being destroyed.
  discard_window_state();
  // A target that would be accepted if there were a state, so its absence is the only thing in the
  // way.
  const std::string target = "edit-phrase:abc";
  CopyDataStruct record{kPhraseHandOver, static_cast<std::uint32_t>(target.size()), target.data()};
  (void)send_message(window_, kWmCopyData, 0, reinterpret_cast<std::intptr_t>(&record));
  EXPECT_EQ(send_message(window_, kOpenPageMessage, 12, 0), 0);
  EXPECT_EQ(send_message(window_, kClientConfigMessage, 0, 0), 0);
  EXPECT_EQ(send_message(window_, kWmSize, kSizeRestored, make_point_lparam(640, 480)), 0);
  (void)invalidate_rect(window_, std::nullopt, false);
  EXPECT_EQ(send_message(window_, kWmPaint, 0, 0), 0);
  EXPECT_EQ(render_frame(), std::nullopt);
  MinMaxInfo info;
  EXPECT_EQ(send_message(window_, kWmGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
  // The minimum needs no state: the measured frame is remembered outside it, and the smallest
  // client size still applies.
  EXPECT_EQ(info.min_track_size, (WindowPoint{896, 608}));
  EXPECT_FALSE(window_state_cell().present()) << "nothing built a state again";
}

}  // namespace
}  // namespace tavn::settings_window
