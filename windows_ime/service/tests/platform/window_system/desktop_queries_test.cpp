// SPDX-License-Identifier: Apache-2.0
// The owner, per-thread focus and root queries over this process's windows and the foreground
// program's record.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <unistd.h>

#include "platform/window_system/desktop_queries.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

class DesktopQueries : public ::testing::Test {
 protected:
  void TearDown() override {
    set_foreign_foreground(std::nullopt);
    (void)set_active_window(WindowHandle{});
  }
};

TEST_F(DesktopQueries, OwnWindowsAnswerWithTheirThreadProcessAndRoot) {
  RecordingClass windows("DesktopQueriesOwn");
  const WindowHandle top = windows.make(0, 0, 200, 200, kWsOverlappedWindow | kWsVisible);
  const WindowHandle field = windows.make(10, 10, 50, 20, kWsChild | kWsVisible, 0, top);
  const auto owner = get_window_thread_process_id(field);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->thread, current_window_thread());
  EXPECT_EQ(owner->process, static_cast<std::int64_t>(::getpid()));
  EXPECT_EQ(get_root_ancestor(field), top);
  EXPECT_EQ(get_root_ancestor(top), top);

  ASSERT_TRUE(set_active_window(top));
  (void)set_focus(field);
  const auto here = get_gui_thread_info_of(current_window_thread());
  ASSERT_TRUE(here);
  EXPECT_EQ(here->active, top);
  EXPECT_EQ(here->focus, field);
  // Another thread of the process has neither.
  auto elsewhere = std::async(std::launch::async, [] { return get_gui_thread_info_of(current_window_thread()); });
  const auto there = elsewhere.get();
  ASSERT_TRUE(there);
  EXPECT_EQ(there->active, std::nullopt);
  EXPECT_EQ(there->focus, std::nullopt);
}

TEST_F(DesktopQueries, TheForegroundProgramsWindowsAnswerFromItsRecord) {
  EXPECT_EQ(get_gui_thread_info_of(kForeignGuiThread), std::nullopt);
  set_foreign_foreground(ForeignForeground{"notepad.exe", 4242, 0x1000, 0x1001, {5, 6, 7, 26}, {}});
  for (const std::uint64_t window : {0x1000U, 0x1001U}) {
    SCOPED_TRACE(window);
    const auto owner = get_window_thread_process_id(WindowHandle{window});
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->thread, kForeignGuiThread);
    EXPECT_EQ(owner->process, 4242);
    EXPECT_EQ(get_root_ancestor(WindowHandle{window}), WindowHandle{0x1000});
  }
  const auto info = get_gui_thread_info_of(kForeignGuiThread);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->active, WindowHandle{0x1000});
  EXPECT_EQ(info->focus, WindowHandle{0x1001});
  // A handle that is neither ours nor the program's names nothing.
  EXPECT_EQ(get_window_thread_process_id(WindowHandle{0x2000}), std::nullopt);
  EXPECT_EQ(get_root_ancestor(WindowHandle{0x2000}), std::nullopt);
  EXPECT_EQ(get_window_thread_process_id(WindowHandle{}), std::nullopt);
  set_foreign_foreground(std::nullopt);
  EXPECT_EQ(get_window_thread_process_id(WindowHandle{0x1000}), std::nullopt);
}

}  // namespace
}  // namespace tavn
