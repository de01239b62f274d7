// SPDX-License-Identifier: Apache-2.0
#include "ui/host_window_poster.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared_state/ui_post.h"

namespace tavn {
namespace {

// The test's own thread plays the UI thread: it owns the host window and handles its queue.
class HostWindow : public ::testing::Test {
 protected:
  HostWindow() {
    window_ = create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      seen_.push_back(message);
      // What the UI thread does once it has redrawn.
      if (message == kUiRepaintMessage) clear_ui_repaint_pending(ui_);
      return 0;
    });
    publish_host_window(ui_, window_);
  }
  ~HostWindow() override { (void)destroy_window(window_); }

  UiHandle ui_;
  WindowHandle window_;
  std::vector<std::uint32_t> seen_;
};

TEST_F(HostWindow, RedrawRequestsCollapseUntilTheUiThreadHasHandledOne) {
  request_redraw(ui_);
  request_redraw(ui_);
  EXPECT_EQ(process_queued_messages(), 1u);
  EXPECT_EQ(seen_, std::vector<std::uint32_t>{kUiRepaintMessage});

  // Handled: the flag is clear and the next request posts again.
  EXPECT_FALSE(ui_.redraw_pending.load());
  request_redraw(ui_);
  EXPECT_EQ(process_queued_messages(), 1u);
  EXPECT_EQ(seen_, (std::vector<std::uint32_t>{kUiRepaintMessage, kUiRepaintMessage}));
}

TEST_F(HostWindow, APostToAGoneWindowClearsTheFlag) {
  ASSERT_TRUE(destroy_window(window_));
  request_redraw(ui_);
  EXPECT_FALSE(ui_.redraw_pending.load());
  EXPECT_EQ(process_queued_messages(), 0u);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(HostWindow, QuitReachesTheWindow) {
  post_ui_quit(ui_);
  EXPECT_EQ(process_queued_messages(), 1u);
  EXPECT_EQ(seen_, std::vector<std::uint32_t>{kUiQuitMessage});
}

}  // namespace
}  // namespace tavn
