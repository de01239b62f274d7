// SPDX-License-Identifier: Apache-2.0
// A tool window's copy: the text lands on the clipboard as UTF-16, a clipboard another program
// holds is tried five times 20 ms apart and then refused and left as it was.
#include "ui/clipboard_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clipboard_holder.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"
#include "ui/clipboard_capture.h"

namespace tavn {
namespace {

class ClipboardTextTest : public ::testing::Test {
 protected:
  void TearDown() override { (void)destroy_window(owner_); }

  // What the clipboard holds, read as another program would.
  static std::optional<std::u16string> clipboard_now() {
    if (!open_clipboard(WindowHandle{})) return std::nullopt;
    std::optional<std::u16string> text = clipboard_text();
    (void)close_clipboard();
    return text;
  }

  WindowHandle owner_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
  // The retries' pauses, counted instead of taken; a test may let a holder go after some time.
  std::vector<std::chrono::milliseconds> pauses_;
  std::function<void(std::chrono::milliseconds)> on_pause_;
  ScopedClipboardRetrySleeper sleeper_{[this](std::chrono::milliseconds pause) {
    pauses_.push_back(pause);
    if (on_pause_) on_pause_(pause);
  }};
};

TEST_F(ClipboardTextTest, TheTextIsPutAsUtf16AndTheOwnerOwnsIt) {
  ASSERT_TRUE(set_clipboard_text(owner_, "你好 world 😀"));
  EXPECT_EQ(clipboard_now(), u"你好 world 😀");
  EXPECT_EQ(clipboard_owner(), owner_);
  // Closed again: anyone may open it now.
  ClipboardHolder other(u"next");
  EXPECT_TRUE(other.holding());
}

TEST_F(ClipboardTextTest, IllFormedBytesBecomeReplacementCharacters) {
  ASSERT_TRUE(set_clipboard_text(owner_, "a\xff" "b\xe2\x82"));
  EXPECT_EQ(clipboard_now(), u"a\uFFFDb\uFFFD");
}

TEST_F(ClipboardTextTest, AClipboardHeldByAnotherProgramIsRefusedAndKeepsItsText) {
  ASSERT_TRUE(set_clipboard_text(owner_, "before"));
  {
    ClipboardHolder holder(u"held text");
    ASSERT_TRUE(holder.holding());
    const std::uint32_t held_sequence = clipboard_sequence_number();
    auto copied = set_clipboard_text(owner_, "mine");
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), kClipboardBusyText);
    EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(5, std::chrono::milliseconds(20)));
    EXPECT_EQ(clipboard_sequence_number(), held_sequence);
    holder.release();
    EXPECT_EQ(clipboard_now(), u"held text");
  }
  // Once it is free again the copy goes through.
  ASSERT_TRUE(set_clipboard_text(owner_, "mine"));
  EXPECT_EQ(clipboard_now(), u"mine");
}

// Another program that holds the clipboard for a while: 30 ms ends within the retries, 150 ms
// outlasts all five.
struct HeldForCase {
  const char* name;
  std::chrono::milliseconds held;
  bool copied;
  std::size_t pauses;
};

class ClipboardHeldFor : public ClipboardTextTest, public ::testing::WithParamInterface<HeldForCase> {};

TEST_P(ClipboardHeldFor, IsWaitedForUpToFiveAttempts) {
  const HeldForCase& c = GetParam();
  ClipboardHolder holder(u"held text");
  ASSERT_TRUE(holder.holding());
  std::chrono::milliseconds waited{0};
  on_pause_ = [&](std::chrono::milliseconds pause) {
    waited += pause;
    if (waited >= c.held) holder.release();
  };
  const auto copied = set_clipboard_text(owner_, "mine");
  EXPECT_EQ(pauses_.size(), c.pauses);
  if (c.copied) {
    EXPECT_TRUE(copied) << copied.error();
    EXPECT_EQ(clipboard_now(), u"mine");
  } else {
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), kClipboardBusyText);
    holder.release();
    EXPECT_EQ(clipboard_now(), u"held text");
  }
}

INSTANTIATE_TEST_SUITE_P(Holds, ClipboardHeldFor,
                         ::testing::Values(HeldForCase{"ThirtyMilliseconds", std::chrono::milliseconds(30), true, 2},
                                           HeldForCase{"OneHundredFiftyMilliseconds", std::chrono::milliseconds(150), false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardTextTest, ATextNobodyCouldOwnIsRefusedWithTheSystemsReasonAndTheClipboardClosed) {
  // Opened without a window, the emptied clipboard has no owner and takes no data.
  const auto copied = set_clipboard_text(WindowHandle{}, "orphan");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), "写剪贴板失败：Thread does not have a clipboard open. (0x8007058A)");
  ClipboardHolder other(u"next");
  EXPECT_TRUE(other.holding()) << "closed again after the failure";
}

}  // namespace
}  // namespace tavn
