// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

bool available_on_another_thread(std::uint32_t format) {
  bool available = false;
  std::thread([&] { available = is_clipboard_format_available(format); }).join();
  return available;
}

TEST(ClipboardFormats, ANameHasOneNumberWhateverItsCase) {
  const std::uint32_t ignore = register_clipboard_format("Clipboard Viewer Ignore");
  EXPECT_GE(ignore, kFirstRegisteredFormat);
  EXPECT_LE(ignore, kLastRegisteredFormat);
  EXPECT_EQ(register_clipboard_format("Clipboard Viewer Ignore"), ignore);
  EXPECT_EQ(register_clipboard_format("CLIPBOARD viewer ignore"), ignore);
  std::uint32_t other = 0;
  std::thread([&] { other = register_clipboard_format("HTML Format"); }).join();
  EXPECT_GE(other, kFirstRegisteredFormat);
  EXPECT_NE(other, ignore);
  EXPECT_EQ(register_clipboard_format(""), 0u);
}

TEST(ClipboardFormats, ARegisteredFormatCarriesBytesUntilTheClipboardIsEmptied) {
  std::vector<std::uint32_t> heard;
  const WindowHandle listener = create_window([&](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    heard.push_back(message);
    return 0;
  });
  const WindowHandle writer = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
  ASSERT_TRUE(add_clipboard_format_listener(listener));
  const std::uint32_t format = register_clipboard_format("ExcludeClipboardContentFromMonitorProcessing");

  // Only while held open, and only for a registered number.
  EXPECT_FALSE(set_clipboard_data(format, {1}));
  ASSERT_TRUE(open_clipboard(writer));
  ASSERT_TRUE(empty_clipboard());
  EXPECT_FALSE(set_clipboard_data(kLastRegisteredFormat, {1}));
  EXPECT_FALSE(set_clipboard_data(kCfUnicodeText, {1}));
  const std::uint32_t before = clipboard_sequence_number();
  ASSERT_TRUE(set_clipboard_text(u"a"));
  ASSERT_TRUE(set_clipboard_data(format, {0, 0, 0, 0}));
  EXPECT_EQ(clipboard_sequence_number(), before + 2);
  EXPECT_EQ(clipboard_data(format), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  ASSERT_TRUE(close_clipboard());
  EXPECT_EQ(clipboard_data(format), std::nullopt);  // read only while open

  // Asked without opening, from anywhere.
  EXPECT_TRUE(available_on_another_thread(format));
  EXPECT_TRUE(available_on_another_thread(kCfUnicodeText));
  EXPECT_FALSE(available_on_another_thread(kCfBitmap));
  (void)process_queued_messages();
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{kWmClipboardUpdate, kWmClipboardUpdate}));

  ASSERT_TRUE(open_clipboard(writer));
  ASSERT_TRUE(empty_clipboard());
  ASSERT_TRUE(close_clipboard());
  EXPECT_FALSE(is_clipboard_format_available(format));
  EXPECT_FALSE(is_clipboard_format_available(kCfUnicodeText));
  EXPECT_TRUE(remove_clipboard_format_listener(listener));
  (void)destroy_window(listener);
  (void)destroy_window(writer);
}

}  // namespace
}  // namespace tavn
