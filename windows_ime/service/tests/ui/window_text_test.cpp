// SPDX-License-Identifier: Apache-2.0
// Window texts set only when they change, and the accessible name and role of a window's client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "ui/accessible_name.h"
#include "ui/window_text.h"

namespace tavn {
namespace {

// Opens a small window whose procedure counts paint messages, and uses that count and the
// automation event log to check what the text and naming helpers do. The text test pumps the
// message queue after each call, because a repaint shows up in paints_ once its message has been
// handled. The naming tests read the properties back from the window's client object and count the
// events logged since the log was last cleared. Each test gets a window of its own, made in SetUp.
class WindowTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)register_class(WindowClass{"WindowTextTestClass",
                                     [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                       if (m == kWmPaint) {
                                         ++paints_;
                                         // The begin and end pair marks the window as painted; a
                                         // paint message left without it would keep coming back
                                         // and spoil the count.
                                         end_paint(w, begin_paint(w));
                                         return std::intptr_t{0};
                                       }
                                       return def_window_proc(w, m, wp, lp);
                                     },
                                     0});
    CreateWindowParams params;
    params.class_name = "WindowTextTestClass";
    params.style = kWsPopup | kWsVisible;
    params.width = 50;
    params.height = 20;
    window_ = create_window_ex(params).value();
    (void)process_queued_messages();
    // Showing a new window can paint it too, so the count starts after the queue has been drained.
    paints_ = 0;
  }
  // The window goes before its class, as a class still in use cannot be unregistered. Results are
  // ignored because a test may already have destroyed the window.
  void TearDown() override {
    (void)destroy_window(window_);
    (void)unregister_class("WindowTextTestClass");
  }

  WindowHandle window_;
  int paints_ = 0;
};

TEST_F(WindowTextTest, TheSameTextTwiceSetsAndRepaintsOnce) {
  EXPECT_TRUE(set_window_text_if_changed(window_, "开始识别"));
  (void)process_queued_messages();
  EXPECT_EQ(window_text(window_), "开始识别");
  EXPECT_EQ(paints_, 1);

  EXPECT_FALSE(set_window_text_if_changed(window_, "开始识别"));
  (void)process_queued_messages();
  EXPECT_EQ(paints_, 1) << "an unchanged text invalidates nothing";

  EXPECT_TRUE(set_window_text_if_changed(window_, "停止"));
  (void)process_queued_messages();
  EXPECT_EQ(window_text(window_), "停止");
  // Three calls but two changes: the count goes 0, 1, 1, 2.
  EXPECT_EQ(paints_, 2);
}

TEST_F(WindowTextTest, ANameIsSetOnTheClientAndAnnouncedOnceARoleIsSetQuietly) {
  clear_automation_event_log();
  ASSERT_TRUE(set_accessible_name(window_, "识别结果"));
  ASSERT_TRUE(accessible_props(window_, 42));

  const AccProps props = hwnd_props(window_, kObjidClient, kChildidSelf);
  ASSERT_TRUE(props.contains(kPropidAccName));
  EXPECT_EQ(std::get<std::string>(props.at(kPropidAccName)), "识别结果");
  ASSERT_TRUE(props.contains(kPropidAccRole));
  EXPECT_EQ(std::get<std::int32_t>(props.at(kPropidAccRole)), 42);

  const auto log = automation_event_log();
  const auto name_changes = std::ranges::count_if(log, [&](const AutomationEventRecord& e) {
    return e.kind == AutomationEventKind::WinEvent && e.event_id == kEventObjectNameChange &&
           e.object_id == kObjidClient && e.child_id == kChildidSelf;
  });
  EXPECT_EQ(name_changes, 1);
  EXPECT_EQ(log.size(), 1U) << "setting the role raises nothing";
}

TEST_F(WindowTextTest, AWindowThatIsGoneGetsNoNameAndNoEvent) {
  const WindowHandle gone = window_;
  (void)destroy_window(gone);
  // Cleared after the destruction, so that events raised by destroying the window cannot be taken
  // for a name event.
  clear_automation_event_log();
  EXPECT_FALSE(set_accessible_name(gone, "x"));
  EXPECT_TRUE(automation_event_log().empty());
}

}  // namespace
}  // namespace tavn
