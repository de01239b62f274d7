// SPDX-License-Identifier: Apache-2.0
// The emoji window's commands through the UI command executor: the session's open reaches the
// window, and only its own cancel closes it.
#include <gtest/gtest.h>

#include <vector>

#include "emoji_window_fixture.h"
#include "ui/panel_commands.h"

namespace tavn {
namespace {

class EmojiCommandTest : public testdata::EmojiWindowTest {};

TEST_F(EmojiCommandTest, TheSessionsOpenReachesTheWindowAndOnlyItsOwnCancelClosesIt) {
  (void)window();
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  run_ui_command(host_, kSession, ui_command::OpenEmojiPanel{kCapture, app_window_.value});
  pump();
  EXPECT_EQ(window().owner, kSession);
  EXPECT_EQ(window().capture, kCapture);

  run_ui_command(host_, kOtherSession, ui_command::CancelEmojiPanel{0});
  run_ui_command(host_, kSession, ui_command::CancelEmojiPanel{kCapture + 1});
  pump();
  EXPECT_EQ(window().owner, kSession);
  EXPECT_TRUE(cancelled_captures(kSession).empty());

  run_ui_command(host_, kSession, ui_command::CancelEmojiPanel{0});
  pump();
  EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
  EXPECT_EQ(window().owner, std::nullopt);
}

}  // namespace
}  // namespace tavn
