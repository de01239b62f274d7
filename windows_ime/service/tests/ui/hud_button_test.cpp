// SPDX-License-Identifier: Apache-2.0
// The HUD's accessible buttons let the pointer through to the HUD window and turn a screen
// reader's invoke into the button's command to the HUD.
#include "ui/hud_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "ui/ui_state.h"

namespace tavn {
namespace {

// Sends messages straight to subclassed buttons and checks both their replies and what their
// parent window receives. The parent's window procedure notes each WM_COMMAND in heard_ before
// passing it on. Because an invoke is posted, heard_ stays empty until the test runs the message
// queue, and the tests look on both sides of that step.
struct Heard {
  std::uint32_t message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
};

class HudButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_system_controls();
    // The window procedure captures this fixture, so TearDown destroys the window and unregisters
    // the class before the fixture goes away.
    ASSERT_TRUE(register_class(WindowClass{"HudButtonTestParent", [this](WindowHandle w, std::uint32_t m,
                                                                          std::uintptr_t wp, std::intptr_t lp) {
                                             if (m == kWmCommand) heard_.push_back({m, wp, lp});
                                             return def_window_proc(w, m, wp, lp);
                                           }}));
    parent_ = make({.class_name = "HudButtonTestParent", .style = kWsPopup});
  }
  void TearDown() override {
    (void)destroy_window(parent_);
    (void)unregister_class("HudButtonTestParent");
  }
  WindowHandle make(CreateWindowParams params) {
    const std::optional<WindowHandle> made = create_window_ex(params);
    // A failed creation is reported here and gives back an empty handle, because ASSERT can't be
    // used in a function that returns a value.
    EXPECT_TRUE(made.has_value());
    return made.value_or(WindowHandle{});
  }
  // A button as the HUD window lays it over a hit rectangle.
  WindowHandle button(std::uintptr_t command, WindowHandle parent) {
    const WindowHandle made = make({.ex_style = kWsExNoActivate | kWsExTransparent,
                                    .class_name = std::string(kButtonClass),
                                    .style = kWsChild | kWsVisible | kBsOwnerDraw,
                                    .width = 44,
                                    .height = 44,
                                    .parent = parent});
    // The command travels as the subclass's reference data, which is how one procedure can serve
    // both buttons.
    EXPECT_TRUE(set_window_subclass(made, hud_button_subclass_proc, kHudButtonSubclassId, command));
    return made;
  }

  WindowHandle parent_;
  std::vector<Heard> heard_;
};

TEST_F(HudButtonTest, ThePointerGoesThroughAndAnInvokeReachesTheHudAsItsCommand) {
  for (const std::uintptr_t command : {kHudStopCommand, kHudCancelCommand}) {
    // Both rounds share one parent, so the first button's command must not count for the second.
    heard_.clear();
    const WindowHandle stop = button(command, parent_);
    // MA_NOACTIVATE keeps a click from activating the window, and HTTRANSPARENT makes hit testing
    // go on to the window beneath in the same thread.
    EXPECT_EQ(send_message(stop, kWmMouseActivate, 0, 0), kMaNoActivate);
    EXPECT_EQ(send_message(stop, kWmNcHitTest, 0, 0), kHtTransparent);
    EXPECT_EQ(send_message(stop, kBmClick, 0, 0), 0);
    EXPECT_TRUE(heard_.empty()) << "posted, not sent";
    (void)process_queued_messages();
    ASSERT_EQ(heard_.size(), 1U);
    // The whole wparam equals the command, so its high word, the notification code, is 0 as for
    // BN_CLICKED. With the button's handle in lparam, this has the form of a native button's own
    // click notification.
    EXPECT_EQ(heard_[0].wparam, command);
    EXPECT_EQ(heard_[0].lparam, static_cast<std::intptr_t>(stop.value));
    // Anything else is the button's own.
    const char title[] = "结束录音";
    // A message the subclass doesn't handle must still reach the button's own procedure: setting
    // the text answers 1, and the text can be read back.
    EXPECT_EQ(send_message(stop, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title)), 1);
    EXPECT_EQ(window_text(stop), title);
  }
}

TEST_F(HudButtonTest, AnInvokeWithoutAParentIsIgnored) {
  // This popup gets the same subclass and command but is given no parent to post to.
  const WindowHandle lone = make({.class_name = std::string(kButtonClass), .style = kWsPopup});
  ASSERT_TRUE(set_window_subclass(lone, hud_button_subclass_proc, kHudButtonSubclassId, kHudStopCommand));
  // The click is still answered with 0, and the queue is run afterwards so that a posted command
  // would have had its chance to arrive.
  EXPECT_EQ(send_message(lone, kBmClick, 0, 0), 0);
  (void)process_queued_messages();
  EXPECT_TRUE(heard_.empty());
  (void)destroy_window(lone);
}

}  // namespace
}  // namespace tavn
