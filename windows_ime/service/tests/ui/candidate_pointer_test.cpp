// SPDX-License-Identifier: Apache-2.0
// The mouse on the candidate list: clicks reach the session whose list was painted only when the
// release is on what was pressed in that same list, the right button's unlearn menu, the wheel,
// the hover and the mouse leaving.
#include "ui/candidate_pointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "pointer_fixture.h"
#include "selection_menu_fixture.h"

namespace tavn {
namespace {

using testdata::cell_centre;
using testdata::kExpandCentre;
using testdata::kOutside;
using testdata::painted_list;
using testdata::PointerWorld;
using testdata::PointPx;

// Calls the pointer handlers directly with window coordinates on a hand-made painted list, then
// reads back the pointer state, the events each session received and the number of repaints asked
// for. Most tests start from list revision 7 of session A; a press stores that revision and
// session, and the release has to match them. Menu tests queue their steps first, because the
// right-click call doesn't return until the menu's own loop ends. The last fixture adds a real
// window, so that mouse-leave messages and cursor changes come through the window system.
constexpr std::uint64_t kA = PointerWorld::kA;
constexpr std::uint64_t kB = PointerWorld::kB;

class CandidatePointerTest : public ::testing::Test {
 protected:
  // Every test begins as if A's list 7 had just been painted; tests about other lists replace the
  // layout afterwards.
  void SetUp() override { world_.state.layout = painted_list(kA, 7); }

  // A hover target as the handlers store it: the revision is 0 and the session empty. A press
  // target carries both, as in {Cell, 2, 7, kA}, so the two forms don't compare equal even for the
  // same cell.
  CandidateTarget cell(std::uint64_t index) { return CandidateTarget{CandidateTargetKind::Cell, index, 0, std::nullopt}; }

  PointerWorld world_;
  // Bound to the state inside world_, so world_ has to be declared first.
  UiState& state_ = world_.state;
};

// ---- press and release ----

struct ClickCase {
  const char* name;
  // Press and release points are in the window's pixels, like the coordinates the handlers get.
  PointPx press;
  // What happens while the button is held: a paint, another session.
  std::function<void(PointerWorld&)> meanwhile;
  PointPx release;
  // The complete list of events expected for the session; an empty list means that nothing may
  // arrive.
  std::vector<ServerEvent> to_a;
  std::vector<ServerEvent> to_b;
};
// Found by gtest when it prints the parameter; a failure then names the case instead of dumping
// the struct's bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class CandidateClicks : public CandidatePointerTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CandidateClicks, ReachThePaintedSessionOnlyForTheSameTarget) {
  const ClickCase& c = GetParam();
  candidate_left_down(state_, c.press.x, c.press.y);
  // Most cases leave this empty, and calling an empty std::function throws.
  if (c.meanwhile) c.meanwhile(world_);
  candidate_left_up(state_, c.release.x, c.release.y);
  EXPECT_EQ(world_.events(kA), c.to_a);
  EXPECT_EQ(world_.events(kB), c.to_b);
  // The press is used up whether or not it became a click; if it stayed, a later release could
  // complete it.
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
}

// In the repaint case the press holds {Cell, 1, 7, A} while the release finds cell 1 of revision
// 8, so nothing is sent. In the edge case x 49.5 is in cell 0 and x 50 already in cell 1: half a
// pixel makes it a different target.
INSTANTIATE_TEST_SUITE_P(
    Release, CandidateClicks,
    ::testing::Values(
        ClickCase{"OnThePressedCellClicksItWithThePaintedRevision", cell_centre(1), {}, cell_centre(1),
                  {ServerEvent{server_event::CandidateClick{1, 7}}}, {}},
        ClickCase{"OnTheExpandButtonExpandsWithThePaintedRevision", kExpandCentre, {}, kExpandCentre,
                  {ServerEvent{server_event::CandidateExpand{7}}}, {}},
        ClickCase{"AfterNewCandidatesWerePaintedSendsNothing", cell_centre(1),
                  [](PointerWorld& w) { w.state.layout = painted_list(kA, 8); }, cell_centre(1), {}, {}},
        // Revisions count per session: B's list 7 is not A's list 7.
        ClickCase{"AfterAnotherSessionPaintedTheSameRevisionSendsNothing", cell_centre(1),
                  [](PointerWorld& w) {
                    // The hub and the layout move to B together. Both event lists are expected to
                    // be empty, so a click that reaches either session fails the case.
                    w.hub->activate_event_session(kB);
                    w.state.layout = painted_list(kB, 7);
                  },
                  cell_centre(1), {}, {}},
        ClickCase{"OverAnotherCellSendsNothing", cell_centre(0), {}, cell_centre(1), {}, {}},
        // The right edge belongs to the next cell.
        ClickCase{"OnTheEdgeOfTheNextCellSendsNothing", {49.5F, 25}, {}, {50, 25}, {}, {}},
        ClickCase{"OnACellAfterPressingTheExpandButtonSendsNothing", kExpandCentre, {}, cell_centre(2), {}, {}},
        ClickCase{"OnTheExpandButtonAfterPressingACellSendsNothing", cell_centre(2), {}, kExpandCentre, {}, {}},
        ClickCase{"OffTheCellsSendsNothing", cell_centre(1), {}, kOutside, {}, {}},
        ClickCase{"WithoutAPressSendsNothing", kOutside, {}, cell_centre(1), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CandidatePointerTest, APressRemembersTheListItWasPaintedInAndRepaints) {
  candidate_left_down(state_, cell_centre(2).x, cell_centre(2).y);
  // The stored target is the point's cell plus the painted list's revision and session, which the
  // release needs to recognise the same list.
  EXPECT_EQ(state_.pressed, (CandidateTarget{CandidateTargetKind::Cell, 2, 7, kA}));
  // take_repaints also resets the count, so each check covers only the calls since the previous
  // one.
  EXPECT_EQ(world_.take_repaints(), 1);

  candidate_left_down(state_, kExpandCentre.x, kExpandCentre.y);
  // The second press replaces the first without a release between them. The expand button has no
  // index, so that field stays 0.
  EXPECT_EQ(state_.pressed, (CandidateTarget{CandidateTargetKind::ExpandButton, 0, 7, kA}));
  EXPECT_EQ(world_.take_repaints(), 1);
}

TEST_F(CandidatePointerTest, APressOffTheListClearsTheOldPressWithoutARepaint) {
  candidate_left_down(state_, cell_centre(0).x, cell_centre(0).y);
  (void)world_.take_repaints();
  candidate_left_down(state_, kOutside.x, kOutside.y);
  // Without this clearing, a later release on cell 0 would complete the older press, although the
  // last press was elsewhere.
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
  EXPECT_EQ(world_.take_repaints(), 0);
}

TEST_F(CandidatePointerTest, TheHoverFollowsTheReleasePoint) {
  candidate_left_down(state_, cell_centre(0).x, cell_centre(0).y);
  candidate_left_up(state_, cell_centre(2).x, cell_centre(2).y);
  // The release on cell 2 doesn't click, because cell 0 was pressed, but it still moves the hover
  // to where the pointer is.
  EXPECT_EQ(state_.hovered, cell(2));
}

TEST_F(CandidatePointerTest, AReleaseOffTheListStillRepaintsThePressedCellAway) {
  candidate_left_down(state_, cell_centre(0).x, cell_centre(0).y);
  (void)world_.take_repaints();
  candidate_left_up(state_, kOutside.x, kOutside.y);
  // The hover was empty before and after, so this repaint comes from the press ending: the pressed
  // cell has to be drawn normally again.
  EXPECT_EQ(world_.take_repaints(), 1);
  candidate_left_up(state_, kOutside.x, kOutside.y);  // nothing pressed, nothing hovered
  EXPECT_EQ(world_.take_repaints(), 0);
}

TEST_F(CandidatePointerTest, TheButtonOverTheHudIsNotACandidateClick) {
  state_.hud.shown = true;
  // The point is the centre of a cell in a layout that is still set, so only the shown HUD keeps
  // the press from being recorded.
  candidate_left_down(state_, cell_centre(1).x, cell_centre(1).y);
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
  EXPECT_EQ(world_.take_repaints(), 0);

  // Pressed on the list, released once the HUD took the window.
  state_.hud.shown = false;
  candidate_left_down(state_, cell_centre(1).x, cell_centre(1).y);
  state_.hud.shown = true;
  candidate_left_up(state_, cell_centre(1).x, cell_centre(1).y);
  // The press is dropped even though the HUD swallowed the click. Otherwise it would still be
  // pending when the HUD goes away.
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
  EXPECT_TRUE(world_.events(kA).empty());
}

// ---- the unlearn menu ----

TEST(UnlearnMenuLabel, FillsEveryPlaceholderOrAppendsTheCandidate) {
  // Both the single and the repeated placeholder are filled. The last check matters for the way of
  // replacing: inserted text must not be searched again, or a candidate that itself contains
  // braces would be expanded once more.
  EXPECT_EQ(unlearn_menu_label("删除“{}”的学习记录", "你好"), "删除“你好”的学习记录");
  EXPECT_EQ(unlearn_menu_label("「{}」或「{}」", "你好"), "「你好」或「你好」");
  // Without a placeholder the candidate follows after one space, so the menu row still tells which
  // candidate it is about.
  EXPECT_EQ(unlearn_menu_label("忘记", "你好"), "忘记 你好");
  // Braces in the candidate are text, not placeholders.
  EXPECT_EQ(unlearn_menu_label("「{}」", "{}x"), "「{}x」");
}

class UnlearnMenuTest : public testdata::SelectionMenuTest {
 protected:
  void SetUp() override {
    // This override replaces the base's SetUp, so it has to call it itself for the menu script to
    // work.
    testdata::SelectionMenuTest::SetUp();
    world_.state.host = owner_;
    world_.state.layout = painted_list(kA, 7);
    table_.code = "zh";
    // Two placeholders, so the label seen in an open menu also proves that every one of them was
    // filled.
    table_.entries.emplace("cand.menu.unlearn", "「{}」和「{}」");
    // Far from the cells' coordinates, which shows that the menu is placed by the cursor and not
    // by the clicked point.
    set_cursor_position({600, 400});
  }

  // Opens the menu (when it opens) with the test's catalog text.
  void right_click(PointPx at) { candidate_unlearn_menu(world_.state, at.x, at.y, UiTables{&table_, nullptr}); }

  PointerWorld world_;
  UiStringTable table_;
};

TEST_F(UnlearnMenuTest, ThePickUnlearnsTheCandidateOfThePaintedList) {
  std::vector<std::string> shown;
  // The steps must be registered and started before the right click, since that call returns only
  // after the menu has closed. The captured locals stay valid for the same reason.
  script_.then([&] {
    shown = menu().labels;
    // The list is painted anew while the menu is open: the pick is still for the one clicked.
    world_.state.layout = painted_list(kA, 9);
    click(row_centre(0));
  });
  script_.start();
  right_click(cell_centre(2));
  EXPECT_EQ(shown, (std::vector<std::string>{"「拟好」和「拟好」"}));
  // Index 2 and revision 7 were fixed at the right click. Taking the revision after the menu
  // closed would give 9 and name a list the user had not clicked in.
  EXPECT_EQ(world_.events(kA), (std::vector<ServerEvent>{ServerEvent{server_event::CandidateUnlearn{2, 7}}}));
  EXPECT_FALSE(script_.had_to_close());
}

TEST_F(UnlearnMenuTest, TheMenuOpensAtTheCursorWithNothingChecked) {
  // Starts at a value the menu cannot give here, so the check below fails if the step never ran as
  // well as if a row was checked.
  std::optional<std::size_t> current{99};
  WindowPoint at;
  script_.then([&] {
    current = menu().current;
    at = menu().position;
    // Escape closes the menu without a pick, which is why no event may follow.
    press_key(kVkEscape);
  });
  script_.start();
  right_click(cell_centre(0));
  EXPECT_EQ(current, std::nullopt);
  // Beside the cursor: within a shadow's margin of it.
  EXPECT_NEAR(at.x, 600, 24);
  EXPECT_NEAR(at.y, 400, 24);
  EXPECT_TRUE(world_.events(kA).empty());
}

TEST_F(UnlearnMenuTest, TheCatalogTextOfTheSettingsLanguageIsUsed) {
  Settings english;
  // Only the language differs from the defaults. The settings are published by swapping the whole
  // shared object under its lock.
  english.ui_language = UiLanguage::En;
  *world_.ui->settings_copy.lock().value() = std::make_shared<const Settings>(english);
  std::vector<std::string> shown;
  script_.then([&] {
    shown = menu().labels;
    press_key(kVkEscape);
  });
  script_.start();
  // Called without the test's own tables, unlike right_click, so the text has to come from the
  // catalog of the language in the settings.
  candidate_unlearn_menu(world_.state, cell_centre(0).x, cell_centre(0).y);
  EXPECT_EQ(shown, (std::vector<std::string>{"Forget “你好”"}));
}

// A point, and a change to the state, for which the right click must neither open a menu nor send
// an event.
struct NoMenuCase {
  const char* name;
  PointPx at;
  std::function<void(UiState&)> setup;
};
void PrintTo(const NoMenuCase& c, std::ostream* os) { *os << c.name; }

class UnlearnMenuNotShown : public UnlearnMenuTest, public ::testing::WithParamInterface<NoMenuCase> {};

TEST_P(UnlearnMenuNotShown, ForAPointWithoutAnUnlearnableCandidate) {
  const NoMenuCase& c = GetParam();
  // Runs after SetUp has painted the list, so a case can take the list away, extend it or cover
  // it.
  if (c.setup) c.setup(world_.state);
  bool opened = false;
  // Runs only inside a menu's loop; a menu that opened is closed by it.
  script_.then([&] {
    opened = true;
    press_key(kVkEscape);
  });
  script_.start();
  right_click(c.at);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(world_.events(kA).empty());
}

// The case beyond the texts adds a fourth cell at x 150 to 190 but no text for it. The point does
// hit cell 3, so the index has to be checked against the texts before one is read.
INSTANTIATE_TEST_SUITE_P(
    RightClick, UnlearnMenuNotShown,
    ::testing::Values(
        // The numbered candidate (its entry is not of kind 0) was painted without an unlearn text.
        NoMenuCase{"ACandidateWithoutUnlearnText", cell_centre(1), {}},
        NoMenuCase{"TheExpandButton", kExpandCentre, {}},
        NoMenuCase{"OffTheCells", kOutside, {}},
        NoMenuCase{"ACellBeyondTheTexts", cell_centre(3),
                   [](UiState& s) { std::get<PaintedCandidates>(s.layout).cells.push_back({150, 10, 40, 30}); }},
        NoMenuCase{"NoCandidateList", cell_centre(0), [](UiState& s) { s.layout = std::monostate{}; }},
        NoMenuCase{"UnderTheHud", cell_centre(0), [](UiState& s) { s.hud.shown = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the wheel ----

TEST(WheelDirection, AwayFromTheUserIsMinusOne) {
  // The turn is the high word read as a signed 16-bit number: 0xFF88 is 65416, and 65416 - 65536 =
  // -120. Read as unsigned it would count as a turn away from the user.
  EXPECT_EQ(wheel_direction(std::uintptr_t{120} << 16), -1);
  EXPECT_EQ(wheel_direction(std::uintptr_t{0xFF88} << 16), 1);  // -120
  // Only the sign counts, and a turn of 0 is treated like one towards the user.
  EXPECT_EQ(wheel_direction(0), 1);
  // The low word holds the key flags, not the turn.
  EXPECT_EQ(wheel_direction((std::uintptr_t{0xFF88} << 16) | 0x0008), 1);
}

struct WheelCase {
  const char* name;
  // Scroll offset, visible height and content height, in that order. The largest offset is content
  // minus visible height, so {100, 200, 350} can go to 150 at most.
  CandidateViewport viewport;
  bool has_more;
  // 1 scrolls or pages forward, -1 back, as wheel_direction returns it.
  int delta;
  std::uint32_t offset_after;
  std::vector<ServerEvent> events;
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class CandidateWheel : public CandidatePointerTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(CandidateWheel, ScrollsOrPages) {
  const WheelCase& c = GetParam();
  // Changes the list SetUp painted in place, so its revision stays 7 and shows up in the paging
  // events.
  std::get<PaintedCandidates>(state_.layout).has_more = c.has_more;
  state_.viewport = c.viewport;
  scroll_candidate_window(state_, c.delta);
  EXPECT_EQ(state_.viewport.offset, c.offset_after);
  EXPECT_EQ(world_.events(kA), c.events);
}

using server_event::CandidatePage;
// A notch moves 96 pixels. A list that fits cannot scroll, so it pages even when has_more is
// false. In a taller grid, 100 + 96 = 196 is clamped to 150, and reaching the end pages only if
// there is more. Upwards, 150 - 96 = 54, while 50 - 96 stops at 0 without paging back.
INSTANTIATE_TEST_SUITE_P(
    Wheel, CandidateWheel,
    ::testing::Values(
        WheelCase{"DownOnAFittingListPagesForward", {0, 200, 200}, false, 1, 0, {ServerEvent{CandidatePage{1, 7}}}},
        WheelCase{"UpOnAFittingListPagesBack", {0, 200, 120}, true, -1, 0, {ServerEvent{CandidatePage{-1, 7}}}},
        WheelCase{"DownInsideAGridScrollsANotch", {0, 200, 1000}, true, 1, 96, {}},
        WheelCase{"UpStopsAtTheTop", {50, 200, 1000}, true, -1, 0, {}},
        WheelCase{"DownAtTheBottomWithMoreClampsAndPages", {100, 200, 350}, true, 1, 150,
                  {ServerEvent{CandidatePage{1, 7}}}},
        WheelCase{"DownAtTheBottomWithoutMoreOnlyClamps", {100, 200, 350}, false, 1, 150, {}},
        WheelCase{"UpAtTheBottomWithMoreDoesNotPage", {150, 200, 350}, true, -1, 54, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CandidatePointerTest, ScrollingClearsTheHoverAndPressAndRepaints) {
  state_.viewport = {0, 200, 1000};
  // Scrolling moves the cells under a resting pointer, so a kept hover or press would point at a
  // cell that is now somewhere else.
  state_.hovered = cell(1);
  state_.pressed = CandidateTarget{CandidateTargetKind::Cell, 1, 7, kA};
  scroll_candidate_window(state_, 1);
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::None);
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
  EXPECT_EQ(world_.take_repaints(), 1);
}

TEST_F(CandidatePointerTest, TheWheelWithoutAListDoesNothing) {
  state_.layout = std::monostate{};
  // Heights that fit would page if there were a list, so the missing event is due to the missing
  // layout alone.
  state_.viewport = {0, 200, 200};
  scroll_candidate_window(state_, 1);
  EXPECT_TRUE(world_.events(kA).empty());
  EXPECT_EQ(world_.take_repaints(), 0);
}

// ---- hover and leave ----

TEST_F(CandidatePointerTest, TheHoverRepaintsOnlyWhenItsTargetChanges) {
  on_candidate_window_hover(state_, cell_centre(1).x, cell_centre(1).y);
  EXPECT_EQ(state_.hovered, cell(1));
  EXPECT_EQ(world_.take_repaints(), 1);
  // Five pixels further is still cell 1. The target is compared, not the point, so moving inside a
  // cell costs no repaint.
  on_candidate_window_hover(state_, cell_centre(1).x + 5, cell_centre(1).y);
  EXPECT_EQ(world_.take_repaints(), 0);
  on_candidate_window_hover(state_, kExpandCentre.x, kExpandCentre.y);
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::ExpandButton);
  EXPECT_EQ(world_.take_repaints(), 1);
  on_candidate_window_hover(state_, kOutside.x, kOutside.y);
  // Moving off the list is a change of target too: the highlight must be painted away.
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::None);
  EXPECT_EQ(world_.take_repaints(), 1);
}

// Leaving ends the pointer state of both surfaces, the list and the HUD, because no further move
// will come to correct it. Two hovers are cleared here, yet one repaint is enough.
TEST_F(CandidatePointerTest, LeavingClearsThePointerStateAndRepaintsForAHover) {
  state_.hovered = cell(0);
  state_.pressed = CandidateTarget{CandidateTargetKind::Cell, 0, 7, kA};
  state_.hud.hovered = HudButton::Stop;
  state_.hud.pressed = HudPress{kA, HudButton::Stop, 5};
  state_.tracking_leave = true;
  candidate_mouse_leave(state_);
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::None);
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
  EXPECT_EQ(state_.hud.hovered, HudButton::None);
  EXPECT_FALSE(state_.hud.pressed);
  // Must be reset, or the next hover would take the leave request for still pending and not make a
  // new one.
  EXPECT_FALSE(state_.tracking_leave);
  EXPECT_EQ(world_.take_repaints(), 1);
}

TEST_F(CandidatePointerTest, LeavingWithoutAHoverDoesNotRepaint) {
  state_.pressed = CandidateTarget{CandidateTargetKind::Cell, 0, 7, kA};
  // Presses on the list and on the HUD are both dropped, but without a hover that alone asks for
  // no repaint.
  state_.hud.pressed = HudPress{kA, HudButton::Cancel, 5};
  candidate_mouse_leave(state_);
  EXPECT_EQ(state_.pressed.kind, CandidateTargetKind::None);
  EXPECT_FALSE(state_.hud.pressed);
  EXPECT_EQ(world_.take_repaints(), 0);
}

// A host window whose procedure hands the pointer messages to the handlers, as the real one does.
class HostedPointerTest : public CandidatePointerTest {
 protected:
  static constexpr std::string_view kClass = "CandidatePointerTestHost";

  // The procedure captures this fixture, so the class is registered anew for each test and must
  // not outlive it.
  void SetUp() override {
    CandidatePointerTest::SetUp();
    // Keys and buttons left down by an earlier test would otherwise carry over into this one.
    reset_key_state();
    (void)register_class(WindowClass{std::string(kClass), [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                                                                 std::intptr_t lp) {
                                       if (m == kWmMouseLeave) {
                                         ++leaves_;
                                         candidate_mouse_leave(state_);
                                       }
                                       return def_window_proc(w, m, wp, lp);
                                     }, 0});
    CreateWindowParams params;
    params.class_name = std::string(kClass);
    params.style = kWsPopup | kWsVisible;
    params.width = 200;
    params.height = 60;
    // A failed creation gives an empty handle, which the assertion below catches, so the test body
    // is then skipped.
    state_.host = create_window_ex(params).value_or(WindowHandle{});
    ASSERT_NE(state_.host.value, 0U);
  }
  // The window goes before its class, because a class cannot be unregistered while one of its
  // windows exists.
  void TearDown() override {
    (void)destroy_window(state_.host);
    (void)unregister_class(kClass);
  }

  // Takes messages off the queue until it is empty, so a posted leave message has been handled
  // when this returns.
  static void pump() {
    WindowMessage message;
    while (peek_message(message, true)) (void)dispatch_message(message);
  }

  // Counts the leave messages that arrived, which tells one request from several.
  int leaves_ = 0;
};

TEST_F(HostedPointerTest, TheHoverAsksOnceForTheLeaveWhichClearsIt) {
  // The window is at 0,0 and has no frame, so screen and window coordinates are the same here. The
  // pointer has to be over it before the hover asks to be told of the leave.
  move_mouse({30, 25});
  on_candidate_window_hover(state_, 30, 25);
  EXPECT_TRUE(state_.tracking_leave);
  move_mouse({900, 700});
  pump();
  // One leave message is delivered for each request. The flag keeps repeated hovers from asking
  // again, and the leave handler clears it so that the next hover can.
  EXPECT_EQ(leaves_, 1);
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::None);
  EXPECT_FALSE(state_.tracking_leave);

  // Armed again by the next hover after the leave.
  move_mouse({70, 25});
  on_candidate_window_hover(state_, 70, 25);
  EXPECT_EQ(state_.hovered, cell(1));
  move_mouse({900, 700});
  pump();
  EXPECT_EQ(leaves_, 2);
}

TEST_F(HostedPointerTest, OverTheHudItsButtonsShowTheHand) {
  state_.hud.shown = true;
  state_.hud.kind = kHudRecording;
  // The rectangles are x, y, width and height: Stop covers x 10 to 40 and Cancel x 50 to 80, so
  // the points at 20, 60 and 100 are on Stop, on Cancel and on neither.
  state_.hud.stop_rect = PixelRect{10, 10, 30, 30};
  state_.hud.cancel_rect = PixelRect{50, 10, 30, 30};
  const auto cursor = [] { return cursor_name(current_cursor()).value_or(""); };

  on_candidate_window_hover(state_, 20, 20);
  EXPECT_EQ(state_.hud.hovered, HudButton::Stop);
  EXPECT_EQ(cursor(), "IDC_HAND");
  EXPECT_EQ(world_.take_repaints(), 1);
  EXPECT_TRUE(state_.tracking_leave);

  on_candidate_window_hover(state_, 60, 20);
  EXPECT_EQ(state_.hud.hovered, HudButton::Cancel);
  // Going straight from one button to the other is a single change and therefore a single repaint.
  EXPECT_EQ(world_.take_repaints(), 1);

  on_candidate_window_hover(state_, 100, 20);
  EXPECT_EQ(state_.hud.hovered, HudButton::None);
  EXPECT_EQ(cursor(), "IDC_ARROW");
  EXPECT_EQ(world_.take_repaints(), 1);
  // The candidate list under the HUD is not hovered.
  EXPECT_EQ(state_.hovered.kind, CandidateTargetKind::None);

  // While the recognition finishes there is nothing to stop.
  state_.hud.kind = kHudFinishing;
  // The same point as the first hover, with the rectangles still set: the HUD's kind alone decides
  // that no button is there.
  on_candidate_window_hover(state_, 20, 20);
  EXPECT_EQ(state_.hud.hovered, HudButton::None);
  EXPECT_EQ(cursor(), "IDC_ARROW");
}

}  // namespace
}  // namespace tavn
