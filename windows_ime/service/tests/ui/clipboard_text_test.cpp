// A tool window's copy: the text lands on the clipboard as UTF-16, a clipboard another program
// holds is refused at once and left as it was.
#include "ui/clipboard_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clipboard_holder.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"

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
    EXPECT_EQ(clipboard_sequence_number(), held_sequence);
    holder.release();
    EXPECT_EQ(clipboard_now(), u"held text");
  }
  // Once it is free again the copy goes through.
  ASSERT_TRUE(set_clipboard_text(owner_, "mine"));
  EXPECT_EQ(clipboard_now(), u"mine");
}

}  // namespace
}  // namespace tavn
