// SPDX-License-Identifier: Apache-2.0
// The HUD leaving the host window: its animation timer stops, the annotations it made for screen
// readers are taken back (the host's only while a HUD that made them shows), its native buttons are
// destroyed once theirs are gone, and every HUD field starts afresh.
#include "ui/hud_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/accessible_props.h"
#include "platform/window_system/call_journal.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

using Lines = std::vector<std::string>;

// The call journal writes this number into its line, so the expected text "KillTimer 18500" in
// both tests has to change along with it.
constexpr std::uintptr_t kAnimationTimer = 18500;
constexpr std::string_view kHostClass = "HudResetTestHost";
// The name appears again in the expected journal line "DestroyWindow HudResetTestButton". That
// lets the test count destroyed buttons apart from other windows.
constexpr std::string_view kButtonClass = "HudResetTestButton";

// A button's annotations as it was being destroyed.
struct Destroyed {
  WindowHandle window;
  AccProps props;
};

// The name and role the HUD sets, and a state it never touches, to show what stays.
void annotate(WindowHandle window) {
  EXPECT_TRUE(set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, "停止").has_value());
  EXPECT_TRUE(set_hwnd_prop(window, kObjidClient, kChildidSelf, kPropidAccRole, kRoleSystemStaticText).has_value());
  EXPECT_TRUE(set_hwnd_prop(window, kObjidClient, kChildidSelf, kPropidAccState, kStateSystemFocused).has_value());
}

// What is left once the name and role are taken back. Comparing whole property maps catches both a
// leftover name and a reset that wipes the state too.
const AccProps kUntouched{{kPropidAccState, kStateSystemFocused}};

// A failed creation is reported without stopping the test, because a gtest ASSERT cannot be used
// in a function that returns a value. The caller then gets an empty handle.
WindowHandle make_window(std::string_view class_name, std::uint32_t style, WindowHandle parent = {}) {
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.style = style;
  params.parent = parent;
  const std::optional<WindowHandle> made = create_window_ex(params);
  EXPECT_TRUE(made.has_value()) << class_name;
  return made.value_or(WindowHandle{});
}

AccProps props_of(WindowHandle window) { return hwnd_props(window, kObjidClient, kChildidSelf); }

// Matches whole lines, so "KillTimer 185000" would not count as "KillTimer 18500".
long count(const Lines& journal, const std::string& line) { return std::count(journal.begin(), journal.end(), line); }

// Compares field by field with a default-built HudPart. A field added to HudPart is not covered
// until it gets a line here.
void expect_fresh(const HudPart& hud, const std::string& where) {
  const HudPart fresh;
  EXPECT_EQ(hud.shown, fresh.shown) << where;
  EXPECT_EQ(hud.buttons, fresh.buttons) << where;
  EXPECT_EQ(hud.texts, fresh.texts) << where;
  EXPECT_EQ(hud.kind, fresh.kind) << where;
  EXPECT_EQ(hud.session, fresh.session) << where;
  EXPECT_EQ(hud.generation, fresh.generation) << where;
  EXPECT_EQ(hud.closing, fresh.closing) << where;
  EXPECT_FALSE(hud.pressed.has_value()) << where;
  EXPECT_EQ(hud.stop_rect, fresh.stop_rect) << where;
  EXPECT_EQ(hud.cancel_rect, fresh.cancel_rect) << where;
  EXPECT_EQ(hud.hovered, fresh.hovered) << where;
  EXPECT_EQ(hud.host_accessible, fresh.host_accessible) << where;
}

class HudResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_call_journal(true);
    ASSERT_TRUE(register_class(WindowClass{std::string(kHostClass), {}, 0}));
    ASSERT_TRUE(register_class(WindowClass{
        std::string(kButtonClass), [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
          // The annotations are copied while the window is still being destroyed. After the reset
          // the handle is no longer a window, so the order of the two steps could not be seen from
          // outside.
          if (m == kWmDestroy) destroyed_.push_back({w, props_of(w)});
          return def_window_proc(w, m, wp, lp);
        }}));
    state_.host = make_window(kHostClass, kWsPopup);
    // Gives the reset a running timer to stop.
    ASSERT_TRUE(set_timer(state_.host, kAnimationTimer, 16));
    annotate(state_.host);
  }
  // The windows go before their classes, as a class with live windows cannot be unregistered. The
  // button class goes before the fixture does because its procedure captures this.
  void TearDown() override {
    (void)destroy_window(state_.host);
    (void)unregister_class(kButtonClass);
    (void)unregister_class(kHostClass);
    set_call_journal(false);
  }

  WindowHandle annotated_button() {
    const WindowHandle button = make_window(kButtonClass, kWsChild, state_.host);
    annotate(button);
    return button;
  }

  UiState state_;
  // Filled by the button class's procedure in order of destruction, so it also records which
  // button went first.
  std::vector<Destroyed> destroyed_;
};

TEST_F(HudResetTest, ARecordingHudLeavesNoTimerNoAnnotationNoButtonAndNoField) {
  const WindowHandle stop = annotated_button();
  const WindowHandle cancel = annotated_button();
  HudPart& hud = state_.hud;
  // Both flags are needed for the host's annotations to be taken back; the next test tries the
  // other combinations.
  hud.shown = true;
  hud.host_accessible = true;
  hud.buttons = {stop, cancel};
  hud.texts = {"正在聆听", "说完了点停止"};
  hud.kind = kHudRecording;
  hud.session = 11;
  hud.generation = 5;
  hud.closing = true;
  // Carries the same session and generation as the HUD above, so the press belongs to the pill
  // being shown.
  hud.pressed = HudPress{11, HudButton::Stop, 5};
  hud.stop_rect = PixelRect{10, 10, 30, 30};
  hud.cancel_rect = PixelRect{50, 10, 30, 30};
  hud.hovered = HudButton::Cancel;

  reset_hud_state(state_);

  // The journal has been running since SetUp, so this test counts particular lines and does not
  // compare the whole list.
  const Lines journal = call_journal();
  EXPECT_EQ(count(journal, "KillTimer 18500"), 1) << ::testing::PrintToString(journal);
  EXPECT_EQ(count(journal, "DestroyWindow HudResetTestButton"), 2);
  EXPECT_FALSE(is_window(stop));
  EXPECT_FALSE(is_window(cancel));
  // Taken back before the buttons went: a reader never meets a stale name on a dying window.
  ASSERT_EQ(destroyed_.size(), 2U);
  EXPECT_EQ(destroyed_[0].window, stop);
  EXPECT_EQ(destroyed_[1].window, cancel);
  EXPECT_EQ(destroyed_[0].props, kUntouched);
  EXPECT_EQ(destroyed_[1].props, kUntouched);
  EXPECT_EQ(props_of(state_.host), kUntouched);
  expect_fresh(hud, "recording");
}

TEST_F(HudResetTest, TheHostKeepsItsAnnotationsUnlessAShownHudMadeThem) {
  struct Case {
    const char* what;
    bool shown;
    bool host_accessible;
    bool cleared;
  };
  // Taken before the loop as the expected value for the two cases in which the host keeps
  // everything: name, role and state.
  const AccProps annotated = props_of(state_.host);
  ASSERT_EQ(annotated.size(), 3U);
  for (const Case c : {Case{"shown, annotated by it", true, true, true}, Case{"shown, not annotated", true, false, false},
                       Case{"gone, the flag left over", false, true, false}}) {
    // The first case strips the name and role and every reset kills the timer, so both are put
    // back before each case.
    annotate(state_.host);
    ASSERT_TRUE(set_timer(state_.host, kAnimationTimer, 16));
    // Restarts the journal after the setup calls, so that the exact comparison below sees just
    // what the reset did.
    set_call_journal(true);
    state_.hud.shown = c.shown;
    state_.hud.host_accessible = c.host_accessible;
    state_.hud.session = 11;

    reset_hud_state(state_);

    EXPECT_EQ(props_of(state_.host), c.cleared ? kUntouched : annotated) << c.what;
    EXPECT_EQ(call_journal(), Lines{"KillTimer 18500"}) << c.what;  // stopped whether or not a HUD showed
    expect_fresh(state_.hud, c.what);
  }
  // These cases give the HUD no buttons, so no button window may have been destroyed.
  EXPECT_TRUE(destroyed_.empty());
}

}  // namespace
}  // namespace tavn
