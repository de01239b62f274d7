// SPDX-License-Identifier: Apache-2.0
// The confirmation dialog asked of a real settings window of the test thread: run_confirm_dialog's
// own loop takes messages posted before it (or by a probe window while it waits) and the window
// procedure routes them to the open dialog.
#include "window/confirm_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "settings_window_fixture.h"
#include "window/dialog_handlers.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

// Probe::post sends this to the probe's own window, so it reaches the handler in the Probe
// constructor and not the settings window's procedure. The handler answers 0 to everything else
// and runs no step for it.
constexpr std::uint32_t kProbeMessage = kWmApp + 200;
constexpr std::uint32_t kKeyA = 'A';
// The top of the id range. TheLastIdIsNeverHandedOut expects a counter standing here to give
// nothing, so the largest id a dialog can carry is one below it.
constexpr std::uint64_t kLastId = std::numeric_limits<std::uint64_t>::max();

// A window of the test thread whose posted messages run steps inside the dialog's loop: a step
// that runs proves the dialog was still open after everything posted before it.
class Probe {
 public:
  // The handler captures this, which is why the class cannot be copied. window_ is declared after
  // steps_ and ran_, so both are already built when create_window runs and the handler may be
  // called.
  Probe()
      : window_(create_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) -> std::intptr_t {
          // wparam is the step's index in steps_; the bounds check keeps a message with any other
          // value from reading past the vector.
          if (message == kProbeMessage && wparam < steps_.size()) {
            // Counted before the step runs, so a step that opens a nested dialog or destroys the
            // settings window is still counted.
            ++ran_;
            steps_[wparam]();
          }
          return 0;
        })) {}
  // The window goes first, in the destructor's body, while the members its handler reads still
  // exist.
  ~Probe() { (void)destroy_window(window_); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  void post(std::function<void()> step) {
    // The step is stored before its message is posted, so size() - 1 is its own index: the first
    // step posts 0, the second 1. Messages are taken in the order posted, which places the step
    // between the input posted before and after it.
    steps_.push_back(std::move(step));
    EXPECT_TRUE(post_message(window_, kProbeMessage, steps_.size() - 1, 0));
  }
  int ran() const { return ran_; }

 private:
  std::vector<std::function<void()>> steps_;
  int ran_ = 0;
  WindowHandle window_;
};

// Returns the record by value, so a test can go on reading it after the dialog has closed and the
// state's own record is gone. Empty when no dialog is open.
std::optional<ConfirmDialog> open_dialog() {
  return with_state([](SettingsWindowState& s) { return s.confirm_dialog; });
}

// The cast drops any fraction: x 10 with width 5 gives 12. The point stays inside any rectangle
// that is a few pixels wide.
WindowPoint centre(const settings_layout::Rect& r) {
  return {static_cast<std::int32_t>(r.x + r.width / 2), static_cast<std::int32_t>(r.y + r.height / 2)};
}

// The pattern of these tests: post the input first, then call ask or run_confirm_dialog, which
// does not return until the question is answered or its loop ends. Everything happens on the
// test's own thread, so the order of the posts is the whole script, and anything to be checked
// while the dialog is open must be done by a Probe step. A test whose input may leave the dialog
// open posts a close last.
class ConfirmDialogTest : public testing::SettingsWindowTest {
 protected:
  // The order matters: with_state needs the state that create() brings, and relayout must follow
  // the change of page_models so that the layout belongs to the new pages.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    with_state([](SettingsWindowState& s) {
      s.page_models = testing::navigable_pages();
      relayout(s);
    });
  }

  // Posted and not sent: the message waits in the queue until run_confirm_dialog's loop takes it,
  // so it can be written down before the dialog exists.
  void post(std::uint32_t message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0) {
    EXPECT_TRUE(post_message(window_, message, wparam, lparam));
  }
  void post_key(std::uint32_t key) { post(kWmKeyDown, key); }
  // Answers a dialog that is still open, so that no case waits for ever.
  void post_close() { post(kWmClose); }

  // The reset question (dangerous) or the clipboard-sync one.
  bool ask(bool danger) {
    // The last argument decides the initial focus. With true the dialog opens on Cancel, so a bare
    // Enter returns false; with false it opens on the confirming button, and the same Enter
    // returns true.
    return danger ? run_confirm_dialog(window_, "Restore default settings?", "All settings return.", "ui.ok", true)
                  : run_confirm_dialog(window_, "Turn on cross-device clipboard?", "Copied text is synced.", "ui.ok",
                                       false);
  }
};

// Each row posts its keys, then a probe step, then a close. Keys that answer end the loop before
// the probe's turn; keys that do not leave the dialog open for the probe to copy, and the close
// then refuses it.
TEST_F(ConfirmDialogTest, KeysFromBothInitialFocuses) {
  struct Case {
    const char* what;
    bool danger;
    std::vector<std::uint32_t> keys;
    // Whether the keys alone end the dialog. It decides which of the two following fields is
    // compared; the other one is a filler.
    bool answered;
    bool confirmed;           // when answered
    std::uint8_t focus_left;  // when not answered
  };
  // With two buttons, Tab, Left and Right each move to the other one. In the row with Tab, Tab,
  // Enter the focus goes from Cancel to the confirming button and back, so Enter refuses; a single
  // Tab before Enter confirms.
  const Case cases[] = {
      {"dangerous: Enter refuses", true, {kVkReturn}, true, false, 0},
      {"dangerous: Space refuses", true, {kVkSpace}, true, false, 0},
      {"dangerous: Esc", true, {kVkEscape}, true, false, 0},
      {"dangerous: Tab", true, {kVkTab}, false, false, kConfirmButton},
      {"dangerous: Left", true, {kVkLeft}, false, false, kConfirmButton},
      {"dangerous: Right", true, {kVkRight}, false, false, kConfirmButton},
      {"dangerous: other keys", true, {kKeyA, kVkDown, kVkUp, kVkHome}, false, false, kCancelButton},
      {"dangerous: Tab then Enter", true, {kVkTab, kVkReturn}, true, true, 0},
      {"dangerous: Right then Space", true, {kVkRight, kVkSpace}, true, true, 0},
      {"dangerous: Tab, Tab, Enter", true, {kVkTab, kVkTab, kVkReturn}, true, false, 0},
      {"sync: Enter confirms", false, {kVkReturn}, true, true, 0},
      {"sync: Space confirms", false, {kVkSpace}, true, true, 0},
      {"sync: Esc", false, {kVkEscape}, true, false, 0},
      {"sync: Tab", false, {kVkTab}, false, false, kCancelButton},
      {"sync: Left", false, {kVkLeft}, false, false, kCancelButton},
      {"sync: Right", false, {kVkRight}, false, false, kCancelButton},
      {"sync: other keys", false, {kKeyA, kVkDown, kVkDelete}, false, false, kConfirmButton},
      {"sync: Left then Enter", false, {kVkLeft, kVkReturn}, true, false, 0},
      {"sync: Tab then Esc", false, {kVkTab, kVkEscape}, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)testing::take_queued_messages();
    // A new probe for each row, so ran() starts at 0 and no step of an earlier row is left to run.
    Probe probe;
    std::optional<ConfirmDialog> seen;
    for (const std::uint32_t key : c.keys) post_key(key);
    // Its place after the keys and before the close is what makes seen the record those keys left
    // behind.
    probe.post([&] { seen = open_dialog(); });
    post_close();
    // The count is compared with itself after the dialog, so only key messages that reached the
    // default procedure during this row can make a difference.
    const auto keys_to_default = default_procedure_calls(window_, kWmKeyDown);
    const bool confirmed = ask(c.danger);
    EXPECT_EQ(default_procedure_calls(window_, kWmKeyDown), keys_to_default) << "every key is swallowed";
    EXPECT_FALSE(open_dialog().has_value()) << "the record goes with the answer";
    // 0 proves that the keys ended the loop and not the close, which is queued behind the probe's
    // message.
    EXPECT_EQ(probe.ran(), c.answered ? 0 : 1);
    if (c.answered) {
      EXPECT_EQ(confirmed, c.confirmed);
      // The probe's step did not run in an answered row, so seen is empty and must not be read
      // below.
      continue;
    }
    EXPECT_FALSE(confirmed) << "closed by the window's close";
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->pending());
    EXPECT_EQ(seen->focused_button, c.focus_left);
  }
}

// No key is posted, so the probe copies the record exactly as it was opened. The values have to be
// taken inside the loop because the record is removed when the dialog closes.
TEST_F(ConfirmDialogTest, TheRecordAsOpened) {
  Probe probe;
  std::optional<ConfirmDialog> seen;
  std::optional<WindowHandle> focus;
  probe.post([&] {
    seen = open_dialog();
    focus = get_focus();
  });
  post_close();
  EXPECT_FALSE(run_confirm_dialog(window_, "Title", "Body", "dlg.no_such_button", true));
  ASSERT_TRUE(seen.has_value());
  // The expected label is looked up in the window's own tables, since the caller passes only the
  // key of the confirming label and none for Cancel.
  const UiTables tables = with_state([](SettingsWindowState& s) { return state_ui_tables(s); });
  EXPECT_EQ(seen->title, "Title");
  EXPECT_EQ(seen->body, "Body");
  EXPECT_EQ(seen->cancel_label, ui_text(tables, "ui.cancel"));
  // Guards the line above: a missing text is shown as its key, and then both sides would be equal
  // without any label having been found.
  EXPECT_NE(seen->cancel_label, "ui.cancel");
  EXPECT_EQ(seen->confirm_label, "dlg.no_such_button") << "a key without a text shows itself";
  EXPECT_TRUE(seen->danger);
  EXPECT_EQ(seen->hovered_button, kNoDialogButton);
  EXPECT_EQ(seen->pressed_button, kNoDialogButton);
  EXPECT_EQ(focus, window_) << "the keys go to the window";
}

// Where a pointer message lands: on one of the buttons, between them, or on the page beside the
// card.
enum class Spot : std::uint8_t { Cancel, Confirm, Between, Page };

// The steps of a row need the open dialog's layout, so an outer probe step posts them from inside
// the loop, followed by an inner probe step and a close. An answer ends the loop before the inner
// step gets its turn.
TEST_F(ConfirmDialogTest, PressReleaseAndHover) {
  struct Step {
    std::uint32_t message;
    Spot spot;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // Rows with true here stop after confirmed. The fields they leave out are zero and are not
    // compared, because the loop below moves on after checking the answer.
    bool answered;
    bool confirmed;  // when answered
    // When not answered: the buttons then, and whether the window still holds the capture.
    std::uint8_t focused;
    std::uint8_t pressed;
    std::uint8_t hovered;
    bool captured;
  };
  // The dialog opens with the focus on Cancel, and a press moves the focus to the pressed button
  // whether or not it answers. In the first row the press marks Cancel, the move makes the
  // confirming button hovered, and the release over it differs from the pressed button: no answer,
  // the press and capture end, the hover stays.
  const Case cases[] = {
      {"press Cancel, release over the confirming button",
       {{kWmLButtonDown, Spot::Cancel}, {kWmMouseMove, Spot::Confirm}, {kWmLButtonUp, Spot::Confirm}},
       false,
       false,
       kCancelButton,
       kNoDialogButton,
       kConfirmButton,
       false},
      {"press and release on the confirming button",
       {{kWmLButtonDown, Spot::Confirm}, {kWmLButtonUp, Spot::Confirm}},
       true,
       true},
      {"press and release on Cancel", {{kWmLButtonDown, Spot::Cancel}, {kWmLButtonUp, Spot::Cancel}}, true, false},
      {"a press between the buttons",
       {{kWmLButtonDown, Spot::Between}, {kWmLButtonUp, Spot::Between}},
       false,
       false,
       kCancelButton,
       kNoDialogButton,
       kNoDialogButton,
       false},
      {"a press on the page, released over a button",
       {{kWmLButtonDown, Spot::Page}, {kWmLButtonUp, Spot::Confirm}},
       false,
       false,
       kCancelButton,
       kNoDialogButton,
       kNoDialogButton,
       false},
      {"held on the confirming button",
       {{kWmLButtonDown, Spot::Confirm}},
       false,
       false,
       kConfirmButton,
       kConfirmButton,
       kNoDialogButton,
       true},
      {"moved off the pressed button before the release",
       {{kWmLButtonDown, Spot::Confirm}, {kWmMouseMove, Spot::Page}, {kWmLButtonUp, Spot::Page}},
       false,
       false,
       kConfirmButton,
       kNoDialogButton,
       kNoDialogButton,
       false},
      // The capture lost (another window took it) ends the press: the release no longer answers.
      {"the capture lost while the confirming button is held",
       {{kWmLButtonDown, Spot::Confirm}, {kWmCaptureChanged, Spot::Page}, {kWmLButtonUp, Spot::Confirm}},
       false,
       false,
       kConfirmButton,
       kNoDialogButton,
       kNoDialogButton,
       false},
      {"hover over Cancel",
       {{kWmMouseMove, Spot::Cancel}},
       false,
       false,
       kCancelButton,
       kNoDialogButton,
       kCancelButton,
       false},
      {"hover, then off the card",
       {{kWmMouseMove, Spot::Confirm}, {kWmMouseMove, Spot::Page}},
       false,
       false,
       kCancelButton,
       kNoDialogButton,
       kNoDialogButton,
       false},
      {"hover, then the pointer leaves the window",
       {{kWmMouseMove, Spot::Confirm}, {kWmMouseLeave, Spot::Page}},
       false,
       false,
       kCancelButton,
       kNoDialogButton,
       kNoDialogButton,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)testing::take_queued_messages();
    (void)release_capture();
    Probe probe;
    std::optional<ConfirmDialog> seen;
    // The capture is noted separately because it belongs to the window system and is not part of
    // the dialog's record.
    bool captured = false;
    // The points come from the open dialog's layout, so the steps are posted from inside the loop.
    probe.post([&] {
      // Read from the state while the dialog is open, so the points fit the rectangles the window
      // procedure itself tests against.
      const ConfirmDialogLayout layout = with_state([](SettingsWindowState& s) { return state_dialog_layout(s); });
      const auto at = [&](Spot spot) {
        switch (spot) {
          case Spot::Cancel: return centre(layout.cancel_button);
          case Spot::Confirm: return centre(layout.confirm_button);
          case Spot::Between:
            // Two units past Cancel's right edge. This hits the gap only while the gap is wider
            // than that and Cancel stands to the left of the confirming button.
            return WindowPoint{static_cast<std::int32_t>(layout.cancel_button.right() + 2),
                               centre(layout.cancel_button).y};
          case Spot::Page: break;
        }
        // Half of the space to the left of the card: with the card at x 300 this is 150, outside
        // the card but still in the window.
        return WindowPoint{static_cast<std::int32_t>(layout.dialog.x / 2), centre(layout.dialog).y};
      };
      for (const Step& step : c.steps) {
        const WindowPoint p = at(step.spot);
        // Moves carry the left-button flag in the hover rows too, and those still expect no
        // pressed button: a press begins with the button-down message, not with the flag.
        const std::uintptr_t held = step.message == kWmMouseMove ? kMkLButton : 0;
        post(step.message, held, make_point_lparam(p.x, p.y));
      }
      // Posted after the row's steps and before the close, so it sees the record and the capture
      // as the last step left them.
      probe.post([&] {
        seen = open_dialog();
        captured = get_capture() == window_;
      });
      post_close();
    });
    // The dangerous question is used so that the focus starts on Cancel; a row expecting the
    // confirming button focused then shows that the press moved it.
    const bool confirmed = ask(true);
    // The outer step runs in every row and counts 1. The inner one adds the second only if the
    // dialog outlived the row's messages.
    EXPECT_EQ(probe.ran(), c.answered ? 1 : 2);
    if (c.answered) {
      EXPECT_EQ(confirmed, c.confirmed);
      continue;
    }
    EXPECT_FALSE(confirmed);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->pending());
    EXPECT_EQ(seen->focused_button, c.focused);
    EXPECT_EQ(seen->pressed_button, c.pressed);
    EXPECT_EQ(seen->hovered_button, c.hovered);
    EXPECT_EQ(captured, c.captured);
  }
}

// The cursor is checked over a button, off the buttons and over the other button. The false in the
// middle shows that the hand is taken away again, so the last true is not a leftover of the first.
TEST_F(ConfirmDialogTest, TheHandOverAButton) {
  Probe probe;
  std::vector<bool> hand;
  probe.post([&] {
    const ConfirmDialogLayout layout = with_state([](SettingsWindowState& s) { return state_dialog_layout(s); });
    const auto hovered = [&](WindowPoint p) {
      (void)send_message(window_, kWmMouseMove, 0, make_point_lparam(p.x, p.y));
      // Can be read straight away because the move was sent, not posted: the window procedure has
      // finished with it when send_message returns.
      hand.push_back(current_cursor() == load_cursor("IDC_HAND"));
    };
    hovered(centre(layout.confirm_button));
    hovered({2, 2});
    hovered(centre(layout.cancel_button));
  });
  post_close();
  EXPECT_FALSE(ask(false));
  EXPECT_EQ(hand, (std::vector<bool>{true, false, true}));
}

// A close reaches the innermost thing first: the dialog, then the sheet beneath it, then the
// window. The confirming button has the focus here, so a close treated like Enter would return
// true.
TEST_F(ConfirmDialogTest, ClosingRefusesAndKeepsTheWindowAndItsSheet) {
  with_state([](SettingsWindowState& s) {
    OpenSheet sheet;
    // Copied before page_models is replaced below; the other way round the sheet would save its
    // own page as the one to go back to.
    sheet.saved_pages = s.page_models;
    s.active_sheet = std::move(sheet);
    s.page_models = {testing::plain_page("sheet", "Sign in", 2)};
    s.current_page = 0;
    relayout(s);
  });
  post_close();
  EXPECT_FALSE(ask(false)) << "the confirming button had the focus";
  EXPECT_TRUE(is_window(window_));
  EXPECT_TRUE(with_state([](SettingsWindowState& s) { return s.active_sheet.has_value(); }));

  // Without the dialog the next close closes the sheet, the one after it the window.
  EXPECT_EQ(send_message(window_, kWmClose, 0, 0), 0);
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.active_sheet.has_value(); }));
  EXPECT_TRUE(is_window(window_));
  (void)send_message(window_, kWmClose, 0, 0);
  EXPECT_FALSE(is_window(window_));
}

// The nested questions are asked from a step inside the first dialog's loop. The Enter is still
// queued behind that step, so a nested loop would take it and confirm the second question; false
// shows that none was started.
TEST_F(ConfirmDialogTest, ASecondDialogWhileOneIsOpenReturnsFalseAtOnce) {
  Probe probe;
  std::optional<ConfirmDialog> first;
  // Both results start as true, so the test also fails if the step never ran.
  bool second = true;
  bool delete_question = true;
  std::optional<ConfirmDialog> after;
  probe.post([&] {
    first = open_dialog();
    second = run_confirm_dialog(window_, "Second", "Body", "ui.ok", false);
    delete_question = confirm_delete_item(current_ui_string_tables(), "phrase");
    after = open_dialog();
  });
  // Left for the first dialog, which opens on its confirming button and so returns true.
  post_key(kVkReturn);
  post_close();
  EXPECT_TRUE(ask(false));
  EXPECT_FALSE(second);
  EXPECT_FALSE(delete_question);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(after, first) << "the open one is left as it was";
}

// Each attempt has an Enter waiting that would confirm a question of this kind. False together
// with the key still in the queue shows that the call returned without reading any message.
TEST_F(ConfirmDialogTest, NoDialogIsShownWhenItCannot) {
  struct Case {
    const char* what;
    std::function<bool()> ask;
  };
  const Case cases[] = {
      {"another window",
       [&] { return run_confirm_dialog(WindowHandle{window_.value + 1000}, "T", "B", "ui.ok", false); }},
      {"the state held",
       [&] {
         // The borrow lasts until the lambda returns, so the state is taken for the whole of the
         // call.
         StateBorrow held = window_state_cell().borrow("test");
         return run_confirm_dialog(window_, "T", "B", "ui.ok", false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    post_key(kVkReturn);
    EXPECT_FALSE(c.ask());
    EXPECT_FALSE(open_dialog().has_value());
    // Taking the messages also empties the queue, so the next row finds only its own Enter.
    const auto left = testing::take_queued_messages();
    EXPECT_TRUE(std::ranges::any_of(left, [](const WindowMessage& m) { return m.message == kWmKeyDown; }))
        << "no loop ran";
  }

  // Done last because the rows above still need the state, and their check with open_dialog does
  // as well.
  discard_window_state();
  EXPECT_FALSE(run_confirm_dialog(window_, "T", "B", "ui.ok", false)) << "no state";
}

// The step destroys the window before the Enter behind it is dispatched. That Enter would have
// confirmed, so false can only come from the loop noticing that its window has gone.
TEST_F(ConfirmDialogTest, TheWindowDestroyedWhileWaitingReturnsFalse) {
  Probe probe;
  probe.post([&] { EXPECT_TRUE(destroy_window(window_)); });
  post_key(kVkReturn);
  EXPECT_FALSE(ask(false));
  EXPECT_FALSE(published_settings_window().has_value());
  EXPECT_FALSE(window_state_cell().present());
}

// The quit is meant for the whole thread, so the dialog's loop may not use it up: it ends its own
// wait and posts the quit again, still carrying 7, for the loop outside.
TEST_F(ConfirmDialogTest, AQuitIsPostedAgainWithItsCodeAndTheRecordStays) {
  post_quit_message(7);
  EXPECT_FALSE(ask(false));
  WindowMessage quit;
  // true removes the message from the queue, so the quit does not reach a later test.
  ASSERT_TRUE(peek_message(quit, true));
  EXPECT_EQ(quit.message, kWmQuit);
  EXPECT_EQ(quit.wparam, 7U);
  EXPECT_TRUE(open_dialog().has_value());
}

// The Enter waiting in the queue would confirm the question, so false means that the failed read
// ended the loop before the key was acted on.
TEST_F(ConfirmDialogTest, AFailingGetMessageReturnsFalseAndLeavesNoDialog) {
  script_call_failure(FailingCall::GetMessage, 5);
  post_key(kVkReturn);
  EXPECT_FALSE(ask(false));
  EXPECT_FALSE(open_dialog().has_value()) << "no input is swallowed for a question nobody waits for";
}

// Sets the shared counter near its end. Its position is taken first and put back last, since the
// counter outlives this test.
TEST_F(ConfirmDialogTest, TheLastIdIsNeverHandedOut) {
  const std::optional<std::uint64_t> before = dialog_id_counter().take();
  ASSERT_TRUE(before.has_value());

  // At the last id there is nothing to give, and without an id no dialog is opened: ask returns
  // false although an Enter is waiting.
  dialog_id_counter().set_next(kLastId);
  post_key(kVkReturn);
  EXPECT_FALSE(ask(false));
  EXPECT_FALSE(open_dialog().has_value());
  (void)testing::take_queued_messages();

  // Exactly one id is left. The dialog takes it and works as usual, and the next take() finds the
  // counter at kLastId and returns nothing.
  dialog_id_counter().set_next(kLastId - 1);
  Probe probe;
  std::optional<ConfirmDialog> seen;
  probe.post([&] { seen = open_dialog(); });
  post_key(kVkReturn);
  EXPECT_TRUE(ask(false));
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->id, kLastId - 1);
  EXPECT_EQ(dialog_id_counter().take(), std::nullopt) << "used up";

  // The take at the start used up *before, so the next free id is one more; setting *before itself
  // would hand it out a second time.
  dialog_id_counter().set_next(*before + 1);
}

// Eight threads take 1000 ids each. If the 8000 values are distinct, start at 1 and end at 8000,
// there was neither a duplicate nor a gap.
TEST(DialogIdCounter, ThreadsTakingAtOnceNeverShareAnId) {
  DialogIdCounter counter;
  constexpr int kThreads = 8;
  constexpr int kTakes = 1000;
  // Sized before the threads start, so the outer vector never moves. Each thread appends only to
  // its own element, and no lock is needed beyond what the counter does itself.
  std::vector<std::vector<std::uint64_t>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A take that yields nothing is stored as 0, which would become the smallest element and
      // fail the check that the ids begin at 1.
      for (int i = 0; i < kTakes; ++i) taken[t].push_back(counter.take().value_or(0));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint64_t> distinct;
  for (const auto& ids : taken) distinct.insert(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kTakes));
  EXPECT_EQ(*distinct.begin(), 1U);
  EXPECT_EQ(*distinct.rbegin(), static_cast<std::uint64_t>(kThreads * kTakes));
}

// The requests are sent from a step inside the loop, in an order that changes what later ones
// find: the focus is moved halfway, the window is disabled for one request, and the question is
// answered near the end.
TEST_F(ConfirmDialogTest, ScreenReaderRequestsActOnlyOnThePendingDialogOfTheirId) {
  // Packs the operation above the lowest bit and the button into that bit: operation 2 on button 0
  // gives 4, operation 1 on button 1 gives 3. The button must therefore be 0 or 1.
  const auto request = [&](std::uint64_t id, std::intptr_t operation, std::intptr_t button) {
    return send_message(window_, kDialogButtonMessage, id, operation << 1 | button);
  };
  Probe probe;
  std::vector<std::intptr_t> answers;
  std::uint64_t id = 0;
  std::uint8_t focused_after = kNoDialogButton;
  probe.post([&] {
    id = open_dialog()->id;
    // A braced list is evaluated from left to right, so the requests are sent in the order
    // written. The confirming button answers 1 before operation 1 moves the focus to it and 3
    // afterwards.
    answers = {request(id + 1, 2, 0),          request(id, 2, kCancelButton),  request(id, 2, kConfirmButton),
               request(id, 1, kConfirmButton), request(id, 2, kConfirmButton), request(id, 3, kConfirmButton)};
    // Read before operation 0 answers the question, while the record still shows the focus the
    // requests gave it.
    focused_after = open_dialog()->focused_button;
    (void)enable_window(window_, false);
    // The same request that was answered with 3 earlier gives -1 while the window is disabled; the
    // window is enabled again before the question is invoked.
    answers.push_back(request(id, 2, 0));
    (void)enable_window(window_, true);
    answers.push_back(request(id, 0, kConfirmButton));
    // The loop has not yet returned here, but the question is no longer pending, so a second
    // answer cannot replace the first.
    answers.push_back(request(id, 0, kCancelButton));
  });
  // Queued behind the step, so it is only needed if the invoke fails to answer.
  post_close();
  EXPECT_TRUE(ask(true)) << "invoked";
  EXPECT_EQ(answers, (std::vector<std::intptr_t>{0, 3, 1, 1, 3, 0, -1, 1, 0}))
      << "another id; Cancel focused; the confirming button not; focus it; now it is; no such operation; the window "
         "disabled; invoke; once answered nothing more";
  EXPECT_EQ(focused_after, kConfirmButton);
  EXPECT_EQ(request(id, 2, 0), 0) << "after the dialog closed";
}

// The limit counts characters, not bytes: 95 letters and one four-byte character are 99 bytes but
// 96 characters and stay whole. The ellipsis is added after the 96 that are kept, and a wide
// character is either kept entire or dropped entire.
TEST(DeleteItemBody, NinetySixCharactersAreShownWhole) {
  const std::string wide = "\U00020000";  // 𠀀, one character of four bytes
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"96", std::string(96, 'a'), std::string(96, 'a')},
      {"97", std::string(97, 'a'), std::string(96, 'a') + "…"},
      {"95 and 𠀀", std::string(95, 'a') + wide, std::string(95, 'a') + wide},
      {"96 and 𠀀", std::string(96, 'a') + wide, std::string(96, 'a') + "…"},
      {"95, 𠀀 and one more", std::string(95, 'a') + wide + "b", std::string(95, 'a') + wide + "…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(delete_item_body(c.text), c.shown);
  }
}

// Enter is the only input, and it refuses because the delete question opens on Cancel. The 97
// letters show that the body went through the shortening: 96 remain, then the ellipsis.
TEST_F(ConfirmDialogTest, TheDeleteQuestionIsDangerousAndNamesTheItem) {
  Probe probe;
  std::optional<ConfirmDialog> seen;
  probe.post([&] { seen = open_dialog(); });
  post_key(kVkReturn);
  const UiTables tables = ui_string_tables(UiLanguage::En);
  EXPECT_FALSE(confirm_delete_item(tables, std::string(97, 'x'))) << "Enter on Cancel";
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, "Delete");
  EXPECT_EQ(seen->body, std::string(96, 'x') + "…");
  EXPECT_TRUE(seen->danger);
  EXPECT_EQ(seen->focused_button, kCancelButton);
  // Two sets of tables are involved: the caller's English ones are passed to confirm_delete_item,
  // while the button's label is compared with the text from the window state's tables.
  const UiTables window_tables = with_state([](SettingsWindowState& s) { return state_ui_tables(s); });
  EXPECT_EQ(seen->confirm_label, ui_text(window_tables, "row.delete")) << "in the window's language";
}

}  // namespace
}  // namespace tavn::settings_window
