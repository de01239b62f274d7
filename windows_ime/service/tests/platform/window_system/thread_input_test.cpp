// SPDX-License-Identifier: Apache-2.0
// AttachThreadInput over this process's threads and the foreground program's, and
// SetForegroundWindow for that program's recorded window.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/window_system/desktop_queries.h"
#include "platform/window_system/thread_input.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

class ThreadInput : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& [from, to] : attached_thread_inputs()) (void)attach_thread_input(from, to, false);
    set_foreign_foreground(std::nullopt);
    (void)set_active_window(WindowHandle{});
  }
};

TEST_F(ThreadInput, APairIsAttachedOnceAndDetachedOnce) {
  const std::uint64_t own = current_window_thread();
  set_foreign_foreground(ForeignForeground{"editor.exe", 4242, 0x700, 0x701, {}, {}});
  EXPECT_TRUE(attach_thread_input(own, kForeignGuiThread, true));
  EXPECT_EQ(attached_thread_inputs(), (Pairs{{own, kForeignGuiThread}}));
  EXPECT_FALSE(attach_thread_input(own, kForeignGuiThread, true)) << "attached already";
  EXPECT_TRUE(attach_thread_input(own, kForeignGuiThread, false));
  EXPECT_FALSE(attach_thread_input(own, kForeignGuiThread, false)) << "detached already";
  EXPECT_EQ(attached_thread_inputs(), Pairs{});
}

TEST_F(ThreadInput, ThreadsThatCannotBeAttachedAreRefused) {
  const std::uint64_t own = current_window_thread();
  struct Case {
    const char* what;
    std::uint64_t from, to;
  };
  const Case cases[] = {
      {"a thread to itself", own, own},
      {"thread 0", own, 0},
      {"from thread 0", 0, own},
      {"the foreground program's thread while none is recorded", own, kForeignGuiThread},
  };
  for (const Case& c : cases) EXPECT_FALSE(attach_thread_input(c.from, c.to, true)) << c.what;
  EXPECT_EQ(attached_thread_inputs(), Pairs{});
}

TEST_F(ThreadInput, TheForegroundProgramsWindowStaysInFrontWhenAsked) {
  EXPECT_FALSE(set_foreground_window(WindowHandle{0x700})) << "no program recorded";
  set_foreign_foreground(ForeignForeground{"editor.exe", 4242, 0x700, 0x701, {}, {}});
  EXPECT_TRUE(set_foreground_window(WindowHandle{0x700}));
  EXPECT_EQ(get_foreground_window(), WindowHandle{0x700});
  EXPECT_FALSE(set_foreground_window(WindowHandle{0x701})) << "its focus window is no top-level window";
  EXPECT_FALSE(set_foreground_window(WindowHandle{0x999}));
  EXPECT_FALSE(set_foreground_window(WindowHandle{}));
}

}  // namespace
}  // namespace tavn
