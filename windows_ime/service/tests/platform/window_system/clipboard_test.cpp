// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

// A window of the test thread that keeps the messages it was given.
class RecordingWindow {
 public:
  RecordingWindow()
      : handle_(create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
          messages_.push_back(message);
          return 0;
        })) {}
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;
  ~RecordingWindow() { (void)destroy_window(handle_); }

  WindowHandle handle() const { return handle_; }
  const std::vector<std::uint32_t>& messages() const { return messages_; }

 private:
  std::vector<std::uint32_t> messages_;
  WindowHandle handle_;
};

bool on_another_thread(const std::function<bool()>& call) {
  bool result = false;
  std::thread([&] { result = call(); }).join();
  return result;
}

WindowImage two_by_one(std::uint32_t left, std::uint32_t right) { return WindowImage{2, 1, {left, right}}; }

const std::vector<std::uint32_t> kOneUpdate{kWmClipboardUpdate};

TEST(Clipboard, SettingFromOneWindowCountsOneChangeAndPostsOneUpdateToEachListener) {
  RecordingWindow writer;
  RecordingWindow first;
  RecordingWindow second;
  ASSERT_TRUE(add_clipboard_format_listener(first.handle()));
  ASSERT_TRUE(add_clipboard_format_listener(second.handle()));

  ASSERT_TRUE(open_clipboard(writer.handle()));
  ASSERT_TRUE(empty_clipboard());
  const std::uint32_t before = clipboard_sequence_number();
  ASSERT_TRUE(set_clipboard_text(u"复制的文字"));
  EXPECT_EQ(clipboard_sequence_number(), before + 1);
  EXPECT_EQ(clipboard_text(), u"复制的文字");
  ASSERT_TRUE(close_clipboard());

  (void)process_queued_messages();
  EXPECT_EQ(first.messages(), kOneUpdate);
  EXPECT_EQ(second.messages(), kOneUpdate);
  EXPECT_TRUE(writer.messages().empty());
  EXPECT_TRUE(remove_clipboard_format_listener(first.handle()));
  EXPECT_TRUE(remove_clipboard_format_listener(second.handle()));
}

TEST(Clipboard, ARemovedListenerHearsNothing) {
  RecordingWindow writer;
  RecordingWindow kept;
  RecordingWindow removed;
  ASSERT_TRUE(add_clipboard_format_listener(kept.handle()));
  ASSERT_TRUE(add_clipboard_format_listener(removed.handle()));
  ASSERT_TRUE(remove_clipboard_format_listener(removed.handle()));
  EXPECT_FALSE(remove_clipboard_format_listener(removed.handle()));

  ASSERT_TRUE(open_clipboard(writer.handle()));
  ASSERT_TRUE(set_clipboard_paths({"/tmp/a.png"}));
  ASSERT_TRUE(close_clipboard());
  (void)process_queued_messages();
  EXPECT_EQ(kept.messages(), kOneUpdate);
  EXPECT_TRUE(removed.messages().empty());
  EXPECT_TRUE(remove_clipboard_format_listener(kept.handle()));
}

TEST(Clipboard, ListenersAreRefusedTwiceAndWhenGoneAndDroppedOnceTheirWindowGoes) {
  Clipboard clipboard;
  RecordingWindow writer;
  RecordingWindow listener;
  const auto quiet = [](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; };
  const WindowHandle never_listened = create_window(quiet);
  ASSERT_TRUE(destroy_window(never_listened));
  EXPECT_FALSE(clipboard.add_listener(never_listened));

  const WindowHandle going = create_window(quiet);
  ASSERT_TRUE(clipboard.add_listener(listener.handle()));
  EXPECT_FALSE(clipboard.add_listener(listener.handle()));
  ASSERT_TRUE(clipboard.add_listener(going));
  ASSERT_TRUE(destroy_window(going));

  ASSERT_TRUE(clipboard.open(writer.handle()));
  ASSERT_TRUE(clipboard.set_text(u"x"));
  // The gone window was dropped when the change was posted to it; the other still hears it.
  EXPECT_FALSE(clipboard.remove_listener(going));
  (void)process_queued_messages();
  EXPECT_EQ(listener.messages(), kOneUpdate);
}

TEST(Clipboard, OpeningIsRefusedWhileSomeoneElseHoldsItAndWorksOnceClosed) {
  RecordingWindow holder;
  RecordingWindow other;
  struct Case {
    const char* name;
    WindowHandle requester;
    bool from_another_thread;
    bool opens_while_held;
  };
  const Case cases[] = {
      {"another window of the same thread", other.handle(), false, false},
      {"a null handle on the same thread", WindowHandle{}, false, false},
      {"a null handle on another thread", WindowHandle{}, true, false},
      {"the holding window from another thread", holder.handle(), true, false},
      {"the holding window again", holder.handle(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clipboard clipboard;
    const auto request = [&] {
      return c.from_another_thread ? on_another_thread([&] { return clipboard.open(c.requester); })
                                   : clipboard.open(c.requester);
    };
    ASSERT_TRUE(clipboard.open(holder.handle()));
    EXPECT_EQ(request(), c.opens_while_held);
    EXPECT_TRUE(clipboard.close());
    EXPECT_TRUE(request());
  }
}

TEST(Clipboard, AGoneWindowCannotOpenIt) {
  Clipboard clipboard;
  const WindowHandle gone = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  ASSERT_TRUE(destroy_window(gone));
  EXPECT_FALSE(clipboard.open(gone));
  EXPECT_FALSE(clipboard.close());
}

TEST(Clipboard, EachFormatIsSetAloneReadBackAndClearedByEmpty) {
  RecordingWindow window;
  const WindowImage picture = two_by_one(0xFF102030, 0x80000000);
  const std::vector<std::string> files{"/home/u/报告.pdf", "/home/u/b.txt"};
  struct Case {
    const char* name;
    std::function<bool(Clipboard&)> set;
    std::function<bool(const Clipboard&)> reads_back;
  };
  const Case cases[] = {
      {"text", [](Clipboard& c) { return c.set_text(u"ئۇيغۇرچە 𝄞"); },
       [](const Clipboard& c) { return c.text() == u"ئۇيغۇرچە 𝄞"; }},
      {"image", [&](Clipboard& c) { return c.set_image(picture); },
       [&](const Clipboard& c) { return c.image() == picture; }},
      {"paths", [&](Clipboard& c) { return c.set_paths(files); },
       [&](const Clipboard& c) { return c.paths() == files; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clipboard clipboard;
    ASSERT_TRUE(clipboard.open(window.handle()));
    ASSERT_TRUE(c.set(clipboard));
    EXPECT_TRUE(c.reads_back(clipboard));
    const int present = int{clipboard.text().has_value()} + int{clipboard.image().has_value()} +
                        int{clipboard.paths().has_value()};
    EXPECT_EQ(present, 1);
    ASSERT_TRUE(clipboard.empty());
    EXPECT_FALSE(clipboard.text() || clipboard.image() || clipboard.paths());
    EXPECT_TRUE(clipboard.close());
  }
}

TEST(Clipboard, FormatsStayTogetherUntilEmptiedAndEmptyingMakesTheOpenerTheOwner) {
  RecordingWindow first;
  RecordingWindow second;
  Clipboard clipboard(100);
  EXPECT_EQ(clipboard.owner(), std::nullopt);

  ASSERT_TRUE(clipboard.open(first.handle()));
  ASSERT_TRUE(clipboard.empty());
  EXPECT_EQ(clipboard.owner(), first.handle());
  ASSERT_TRUE(clipboard.set_text(u"a"));
  ASSERT_TRUE(clipboard.set_image(two_by_one(1, 2)));
  ASSERT_TRUE(clipboard.set_text(u"b"));  // replaces that format alone
  EXPECT_EQ(clipboard.sequence_number(), 103U);
  ASSERT_TRUE(clipboard.close());

  // Opening changes nothing; emptying hands the clipboard to the opener.
  ASSERT_TRUE(clipboard.open(second.handle()));
  EXPECT_EQ(clipboard.text(), u"b");
  EXPECT_EQ(clipboard.image(), two_by_one(1, 2));
  EXPECT_EQ(clipboard.owner(), first.handle());
  ASSERT_TRUE(clipboard.empty());
  EXPECT_EQ(clipboard.owner(), second.handle());
  EXPECT_EQ(clipboard.sequence_number(), 103U);
  EXPECT_TRUE(clipboard.close());
}

TEST(Clipboard, OnlyTheHoldingThreadMayUseItAndRefusedCallsChangeNothing) {
  RecordingWindow window;
  Clipboard clipboard;
  ASSERT_TRUE(clipboard.open(window.handle()));
  ASSERT_TRUE(clipboard.set_text(u"kept"));
  ASSERT_TRUE(clipboard.close());
  const std::uint32_t sequence = clipboard.sequence_number();

  const std::vector<std::pair<const char*, std::function<bool()>>> calls{
      {"empty", [&] { return clipboard.empty(); }},
      {"set text", [&] { return clipboard.set_text(u"lost"); }},
      {"set image", [&] { return clipboard.set_image(two_by_one(1, 2)); }},
      {"set paths", [&] { return clipboard.set_paths({"/x"}); }},
      {"read text", [&] { return clipboard.text().has_value(); }},
      {"read image", [&] { return clipboard.image().has_value(); }},
      {"read paths", [&] { return clipboard.paths().has_value(); }},
      {"close", [&] { return clipboard.close(); }},
  };
  for (const bool held_by_another_thread : {false, true}) {
    if (held_by_another_thread) {
      ASSERT_TRUE(on_another_thread([&] { return clipboard.open({}); }));
    }
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(std::string(name) + (held_by_another_thread ? ", held by another thread" : ", not open"));
      EXPECT_FALSE(call());
    }
  }
  EXPECT_EQ(clipboard.sequence_number(), sequence);
  ASSERT_TRUE(clipboard.open(window.handle()));
  EXPECT_EQ(clipboard.text(), u"kept");
}

TEST(Clipboard, AWindowThatGoesLeavesItOpenForItsThreadUntilSomeoneElseOpens) {
  RecordingWindow next;
  Clipboard clipboard;
  const WindowHandle going = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  ASSERT_TRUE(clipboard.open(going));
  ASSERT_TRUE(destroy_window(going));
  // Still open: its thread goes on using it.
  EXPECT_TRUE(clipboard.set_text(u"after the window went"));

  // Another opener is not blocked by the gone holder, and the old session ends.
  EXPECT_TRUE(on_another_thread([&] { return clipboard.open(next.handle()); }));
  EXPECT_FALSE(clipboard.set_text(u"too late"));
  EXPECT_FALSE(clipboard.close());
  ASSERT_TRUE(clipboard.open(next.handle()));
  EXPECT_EQ(clipboard.text(), u"after the window went");
}

TEST(Clipboard, AThreadThatEndsHoldingItWithoutAWindowBlocksNobody) {
  RecordingWindow window;
  Clipboard clipboard;
  ASSERT_TRUE(on_another_thread([&] { return clipboard.open({}); }));
  EXPECT_TRUE(clipboard.open(window.handle()));
}

TEST(Clipboard, EmptiedWithoutAWindowItTakesNoDataAndHasNoOwner) {
  RecordingWindow window;
  Clipboard clipboard;
  ASSERT_TRUE(clipboard.open(window.handle()));
  ASSERT_TRUE(clipboard.empty());
  ASSERT_TRUE(clipboard.close());

  ASSERT_TRUE(clipboard.open({}));
  EXPECT_TRUE(clipboard.set_text(u"before emptying"));  // the window still owns it
  ASSERT_TRUE(clipboard.empty());
  EXPECT_EQ(clipboard.owner(), std::nullopt);
  EXPECT_FALSE(clipboard.set_text(u"nobody's"));
  EXPECT_EQ(clipboard.text(), std::nullopt);
  ASSERT_TRUE(clipboard.close());

  ASSERT_TRUE(clipboard.open(window.handle()));
  EXPECT_TRUE(clipboard.set_text(u"owned again"));
}

TEST(Clipboard, AnEmptyOrMisshapenImageIsRefused) {
  RecordingWindow window;
  Clipboard clipboard;
  ASSERT_TRUE(clipboard.open(window.handle()));
  const std::uint32_t sequence = clipboard.sequence_number();
  for (const WindowImage& image : {WindowImage{}, WindowImage{0, 3, {}}, WindowImage{2, 2, {1, 2, 3}}}) {
    SCOPED_TRACE(testing::Message() << image.width << "x" << image.height << " with " << image.words.size());
    EXPECT_FALSE(clipboard.set_image(image));
  }
  EXPECT_EQ(clipboard.image(), std::nullopt);
  EXPECT_EQ(clipboard.sequence_number(), sequence);
}

TEST(Clipboard, TheSequenceNumberWrapsPastItsLargestValueToZero) {
  RecordingWindow window;
  Clipboard clipboard(0xFFFFFFFFU);
  ASSERT_TRUE(clipboard.open(window.handle()));
  ASSERT_TRUE(clipboard.set_text(u"wrap"));
  EXPECT_EQ(clipboard.sequence_number(), 0U);
  ASSERT_TRUE(clipboard.set_text(u"again"));
  EXPECT_EQ(clipboard.sequence_number(), 1U);
}

}  // namespace
}  // namespace tavn
