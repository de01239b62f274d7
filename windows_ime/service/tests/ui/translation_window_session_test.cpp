// SPDX-License-Identifier: Apache-2.0
// Opening and closing the translation window: what an open starts, the session it cancels, the
// application it gives the focus back to, and where the window goes on screen.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/window_system/accessible_props.h"
#include "translation_window_fixture.h"

namespace tavn {
namespace {

using C = TranslationControl;

// Opens the window for a session or for the user, closes it, and checks three sides of the result:
// the events the hub gets, the windows' focus and place, and the state. A session's answer names
// the capture it was opened with, so the hub has to be told of that capture first. Workers are
// joined before the list of started threads is read.
class TranslationWindowSession : public testdata::TranslationWindowTest {
 protected:
  // The session waits for this capture's answer, as the panel request made it.
  void open_for_session(std::string_view text, std::uint64_t capture = kCapture, bool ai = false) {
    // A failed ASSERT leaves only this helper and not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(hub_->set_event_target(kSession, capture));
    open_translation_window(*state_, kSession, capture, app_window_, text, true, ai);
  }
  std::string input() const { return window_text(state_->input); }
};

TEST_F(TranslationWindowSession, BlankSelectionOpensShownAndStartsNothing) {
  // The second round opens over the first without a close, so the state must also come out right
  // on a window already in use.
  for (const std::string_view text : {std::string_view(""), std::string_view("  \n\t")}) {
    open_for_session(text);
    EXPECT_TRUE(state_->open);
    EXPECT_TRUE(state_->bound);
    EXPECT_TRUE(is_window_visible(state_->hwnd));
    EXPECT_EQ(get_focus(), state_->input);
    // The white space is kept in the input as it came, although it counts as blank for the
    // buttons.
    EXPECT_EQ(input(), text);
    EXPECT_FALSE(is_window_enabled(child(C::translate)));
    EXPECT_FALSE(is_window_enabled(child(C::copy)));
    EXPECT_FALSE(is_window_enabled(child(C::insert)));
  }
  join_workers();
  EXPECT_TRUE(started_threads().empty());
}

TEST_F(TranslationWindowSession, AiModeWithTextStartsNothing) {
  open_for_session("hello", kCapture, true);
  join_workers();
  EXPECT_TRUE(started_threads().empty());
  // The action can be run by hand: AI mode only leaves the start to the user.
  EXPECT_TRUE(is_window_enabled(child(C::ai_run)));
  EXPECT_EQ(window_text(state_->hwnd), text("tray.ai_tools"));
}

TEST_F(TranslationWindowSession, TranslateModeWithTextStartsOneRequestAtOnce) {
  open_for_session("hello");
  join_workers();
  // The window clock was not moved, so this request does not go through the wait that follows
  // typing.
  EXPECT_EQ(started_threads().size(), 1U);
}

TEST_F(TranslationWindowSession, OpeningOverAnOpenSessionCancelsItFirst) {
  open_for_session("", 1);
  // Called directly, because open_for_session would first set the hub to capture 2. It still waits
  // for capture 1 when the cancel for it goes out.
  open_translation_window(*state_, kSession, 2, app_window_, "", true, false);
  const std::vector<ServerEvent> got = events();
  ASSERT_EQ(got.size(), 1U);
  // The cancel names the old capture, while the state below already holds the new one.
  EXPECT_EQ(got[0], ServerEvent{server_event::TranslationPanelCancel{1}});
  EXPECT_EQ(state_->target_session_id, 2U);
  EXPECT_TRUE(state_->open);
}

TEST_F(TranslationWindowSession, AGoneApplicationWindowClosesAtOnceWithCancel) {
  // Destroyed before the open, so the window has no application to return to. The text "hello"
  // would otherwise start a request, and the empty thread list below shows that none was made.
  ASSERT_TRUE(destroy_window(app_window_));
  open_for_session("hello");
  const std::vector<ServerEvent> got = events();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0], ServerEvent{server_event::TranslationPanelCancel{kCapture}});
  EXPECT_FALSE(state_->open);
  EXPECT_FALSE(state_->bound);
  EXPECT_FALSE(is_window_visible(state_->hwnd));
  join_workers();
  EXPECT_TRUE(started_threads().empty());
}

TEST_F(TranslationWindowSession, CommitCarriesTheTextAndRestoresTheApplicationsRootWindow) {
  // The focus sat in a child of the application: the root comes to the foreground.
  CreateWindowParams params;
  params.class_name = std::string(kEditClass);
  params.parent = app_window_;
  params.style = kWsChild | kWsVisible;
  // A child of the application window, handed to the open in place of the window itself.
  const WindowHandle field = *create_window_ex(params);
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  open_translation_window(*state_, kSession, kCapture, field, "", false, false);
  // Our window must hold the foreground first, or finding the application there later would prove
  // nothing.
  ASSERT_EQ(get_foreground_window(), state_->hwnd);
  close_translation_session(*state_, std::string("Сайн"), true);
  EXPECT_EQ(get_foreground_window(), app_window_);
  const std::vector<ServerEvent> got = events();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0], ServerEvent{(server_event::TranslationPanelCommit{kCapture, "Сайн"})});
  EXPECT_FALSE(state_->open);
  EXPECT_FALSE(is_window_visible(state_->hwnd));
  // The session is forgotten after its answer, so a later close has nobody to tell.
  EXPECT_EQ(state_->target_session, std::nullopt);
}

TEST_F(TranslationWindowSession, CloseWithoutFocusRestoreLeavesTheForegroundAndAUserSessionTellsNobody) {
  open_translation_window(*state_, std::nullopt, 0, app_window_, "", false, false);
  const std::uint64_t generation = state_->request_generation;
  close_translation_session(*state_, std::nullopt, false);
  // The application window was known to the open, so it is the last argument of the close that
  // kept the foreground from going back.
  EXPECT_NE(get_foreground_window(), app_window_);
  EXPECT_TRUE(events().empty());
  // Each close moves the generation on by one, which makes the answers to requests still under way
  // stale.
  EXPECT_EQ(state_->request_generation, generation + 1);
}

TEST_F(TranslationWindowSession, PlacedBelowTheCaretAndKeptInTheWorkArea) {
  // The marker -1 stands in for a position that depends on the window's size, which is known only
  // after the layout.
  struct Case {
    CaretPlacement caret;
    std::int32_t x;  // -1: flush with the work area's right edge
    std::int32_t y;  // -1: flush with its bottom
  };
  // The window goes to the caret's left edge and just under it: 200 + 20 gives 220. In the third
  // case 1030 + 20 is 1050, past the bottom at 1040, so the window is moved up. A caret above and
  // left of the screen puts it at 0, 0.
  const std::vector<Case> cases{
      {{100, 200, 2, 20, 96, false}, 100, 220},
      {{1900, 200, 2, 20, 96, false}, -1, 220},
      {{100, 1030, 2, 20, 96, false}, 100, -1},
      {{-50, -80, 2, 20, 96, false}, 0, 0},
  };
  for (const Case& c : cases) {
    set_caret(c.caret);
    // The window is still open and placed from the round before, so a new open chooses the place
    // again.
    open_for_session("");
    const WindowRect r = *get_window_rect(state_->hwnd);
    ASSERT_TRUE(state_->layout);
    EXPECT_EQ(r.width(), state_->layout->width);
    EXPECT_EQ(r.height(), state_->layout->height);
    EXPECT_EQ(r.left, c.x < 0 ? 1920 - r.width() : c.x) << c.caret.x;
    EXPECT_EQ(r.top, c.y < 0 ? 1040 - r.height() : c.y) << c.caret.y;
    EXPECT_TRUE(state_->placed);
  }
}

TEST_F(TranslationWindowSession, LaterRelayoutsOnlyResize) {
  set_caret({100, 200, 2, 20, 96, false});
  open_for_session("");
  // Moved and shrunk by hand: the place must survive the relayout and the size of 10 by 10 must
  // not.
  ASSERT_TRUE(set_window_pos(state_->hwnd, ZPlace::Keep, 300, 310, 10, 10, kSwpNoZOrder | kSwpNoActivate));
  // If the relayout placed the window again, it would leave 300, 310 for this caret.
  set_caret({900, 700, 2, 20, 96, false});
  refresh_translation_layout(*state_);
  const WindowRect r = *get_window_rect(state_->hwnd);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 310);
  EXPECT_EQ(r.width(), state_->layout->width);
  EXPECT_EQ(r.height(), state_->layout->height);
}

TEST_F(TranslationWindowSession, DpiBelowNinetySixLaysOutAtNinetySix) {
  open_for_session("");
  relayout_translation_window(*state_, 96);
  const TranslationLayout at_96 = *state_->layout;
  // Zero, a middle value and 95, the last one below the limit, must all give the very layout made
  // at 96.
  for (const std::uint32_t dpi : {0U, 50U, 95U}) {
    relayout_translation_window(*state_, dpi);
    EXPECT_EQ(state_->dpi, 96U) << dpi;
    EXPECT_EQ(*state_->layout, at_96) << dpi;
  }
  // A DPI above the limit is taken as it is and gives a wider window.
  relayout_translation_window(*state_, 144);
  EXPECT_EQ(state_->dpi, 144U);
  EXPECT_GT(state_->layout->width, at_96.width);
}

TEST_F(TranslationWindowSession, TheCaretsDpiChoosesTheLayoutOfASessionBeforePlacement) {
  set_caret({100, 200, 2, 20, 144, false});
  open_for_session("");
  EXPECT_EQ(state_->dpi, 144U);
  set_caret({100, 200, 2, 20, 72, false});
  // The caret's DPI counts only until the window is placed, so the mark is taken back to have the
  // new caret looked at. Its 72 is then raised to 96.
  state_->placed = false;
  refresh_translation_layout(*state_);
  EXPECT_EQ(state_->dpi, 96U);
}

TEST_F(TranslationWindowSession, AnUnchangedStatusIsNotLaidOutAgain) {
  open_for_session("");
  set_translation_status(*state_, "busy", false);
  ASSERT_TRUE(state_->layout);
  EXPECT_EQ(state_->layout->strings.status, "busy");
  // Dropped by hand as a probe: a relayout would fill it again, so it stays empty only if none was
  // run.
  state_->layout.reset();
  set_translation_status(*state_, "busy", false);
  EXPECT_FALSE(state_->layout);
  // The text is the same but it is an error now, and that alone is a change that needs a new
  // layout.
  set_translation_status(*state_, "busy", true);
  EXPECT_TRUE(state_->layout);
  EXPECT_TRUE(state_->status_is_error);
}

TEST_F(TranslationWindowSession, RecentsListHiddenAndClearLabelEmptyWithoutRecents) {
  open_for_session("");
  EXPECT_TRUE(state_->recents.empty());
  EXPECT_FALSE(is_window_visible(state_->recents_list));
  EXPECT_TRUE(translation_strings(*state_).clear_recents.empty());
  // Added straight to the state, so the list and its label appear only with the refresh that
  // follows.
  state_->recents.push_back(Recent{"hello", "сайн", "cloud", "auto", "mn_cyrl"});
  refresh_translation_layout(*state_);
  EXPECT_TRUE(is_window_visible(state_->recents_list));
  EXPECT_EQ(child_text(C::clear_recents), text("ui.clear"));
}

TEST_F(TranslationWindowSession, AccessibleNamesJoinLabelsTextsAndTheSelectedRecent) {
  open_for_session("");
  EXPECT_EQ(accessible_name(state_->input), text("item.ux.txt.tr_input"));
  EXPECT_EQ(accessible_name(child(C::source_language)), text("item.ux.opt.tr_src") + " · " + text("tr.auto"));
  EXPECT_EQ(accessible_name(child(C::target_language)), text("item.ux.opt.tr_dst") + " · " + text("ai.lang.mvf"));
  EXPECT_EQ(accessible_name(state_->result_view), text("item.tr.result"));
  EXPECT_EQ(accessible_name(state_->recents_list), text("item.tr.recent"));

  set_translation_status(*state_, "working", false);
  // With no result to read out, the status takes the place of the result's label. Setting the
  // status updates the name by itself.
  EXPECT_EQ(accessible_name(state_->result_view), "working");

  // A name takes the first line that is not blank, without the spaces around it: "first" from the
  // source and "сайн" from the translation, and "second" is left out.
  state_->recents.push_back(Recent{"\n  first  \nsecond", " \nсайн", "cloud", "auto", "mn_cyrl"});
  state_->recents_selected = 0;
  // The selection was set by hand in the state, so the name has to be updated by an explicit call.
  update_recents_accessible_name(*state_);
  EXPECT_EQ(accessible_name(state_->recents_list), text("item.tr.recent") + " · first  →  сайн");

  // The same controls get other labels in AI mode, so an open has to rename them too.
  open_for_session("", kCapture + 1, true);
  EXPECT_EQ(accessible_name(state_->input), text("item.ux.txt.ai_input"));
  EXPECT_EQ(accessible_name(child(C::target_language)), text("item.ux.opt.ai_target") + " · " + text("ai.lang.mvf"));
}

TEST_F(TranslationWindowSession, NamesThatCannotBeSetAreLogged) {
  open_for_session("");
  // Five failures are scripted, and the warnings below add up to them: 3 + 1 + 1. A name that
  // fails does not keep the ones after it from being tried.
  script_call_failure(FailingCall::AccPropServices, 0x80004005U, 5);
  update_accessible_names(*state_);
  EXPECT_EQ(log_.count(LogLevel::Warn, kNamesFailedWarning), 3U);
  EXPECT_EQ(log_.count(LogLevel::Warn, kResultNameFailedWarning), 1U);
  EXPECT_EQ(log_.count(LogLevel::Warn, kRecentsNameFailedWarning), 1U);
}

}  // namespace
}  // namespace tavn
