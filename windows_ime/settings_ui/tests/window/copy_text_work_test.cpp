// SPDX-License-Identifier: Apache-2.0
// The dispatcher's clipboard copy over a real window: the text on the clipboard and the done
// message, or the clipboard's error while another thread holds it open.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/utf_text.h"
#include "settings_window_fixture.h"
#include "ui/clipboard_text.h"
#include "window/action_dispatch.h"
#include "window/copy_text_work.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Puts a CopyText action into the window state, runs the dispatcher over it and reads back the
// toast. The work is registered for the length of one test.
class CopyTextWorkTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    install_copy_text_work();
  }
  void TearDown() override {
    // Registering an empty work takes the copy work out again, so it does not stay behind for
    // later tests.
    register_action_work<pending::CopyText>({});
    SettingsWindowTest::TearDown();
  }
  // The inner block ends the borrow before the dispatcher runs, which needs the state itself. The
  // toast is preset so that an action leaving none is noticed.
  std::string run(pending::CopyText copy) {
    {
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(std::move(copy));
      state->toast_text = "untouched";
    }
    run_settings_action(window_);
    return window_state_cell().borrow("test")->toast_text;
  }
  std::string clipboard() const {
    if (!open_clipboard(window_)) return "<busy>";
    const std::string text = window_system::utf16_to_utf8(clipboard_text().value_or(u"<none>"));
    (void)close_clipboard();
    return text;
  }
};

TEST_F(CopyTextWorkTest, TheTextGoesOnTheClipboardWithTheDoneMessage) {
  create();
  EXPECT_EQ(run(pending::CopyText{"运行信息\nline 2", "Runtime info copied"}), "Runtime info copied");
  EXPECT_EQ(clipboard(), "运行信息\nline 2");
}

// The two promises fix the order: the copy is not tried until the other thread has opened the
// clipboard, and that thread does not close it until the toast has been read.
TEST_F(CopyTextWorkTest, AClipboardHeldElsewhereShowsTheClipboardError) {
  create();
  std::promise<void> held, release;
  std::thread holder([&] {
    (void)open_clipboard(WindowHandle{});
    held.set_value();
    release.get_future().wait();
    (void)close_clipboard();
  });
  held.get_future().wait();
  const std::string toast = run(pending::CopyText{"x", "Copied"});
  release.set_value();
  holder.join();
  EXPECT_EQ(toast, kClipboardBusyText);
}

}  // namespace
}  // namespace tavn::settings_window
