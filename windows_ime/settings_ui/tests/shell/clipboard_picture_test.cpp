// SPDX-License-Identifier: Apache-2.0
// The clipboard's picture as PNG: colours and opacity as the user copied them, the size limit, a
// clipboard another program holds, and the clipboard let go of on every path.
#include "shell/clipboard_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "gfx/png.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/memory_dc.h"
#include "platform/window_system/system_errors.h"

namespace tavn::settings_shell {
namespace {

using std::chrono::milliseconds;

// Puts a picture on the clipboard through the fixture's window, reads it with
// read_clipboard_bitmap and decodes the PNG to look at single pixels. The clipboard is held and
// probed from other threads, so that the one holding it and the one asking for it are different,
// as two programs would be. Waiting goes through a sleeper that only records the delay, so no test
// depends on real time. Scripted failures make a named system call fail once, to reach the paths
// that must still close the clipboard.
bool on_another_thread(const std::function<bool()>& call) {
  bool result = false;
  std::thread([&] { result = call(); }).join();
  return result;
}

// Whether nobody holds the clipboard: another thread can open (and close) it.
bool clipboard_is_free() {
  return on_another_thread([] { return open_clipboard(WindowHandle{}) && close_clipboard(); });
}

// Holds the clipboard open on a thread of its own until released, as another program would.
class ClipboardHolder {
 public:
  // The thread reports whether its open worked, then keeps the clipboard until release() is
  // called. Opening and closing happen on the same thread.
  ClipboardHolder()
      : thread_([this] {
          opened_.set_value(open_clipboard(WindowHandle{}));
          release_.get_future().wait();
          (void)close_clipboard();
        }) {}
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  ~ClipboardHolder() { release(); }

  // Blocks until the open has been tried. It may be called once per holder, since get() uses up
  // the future.
  bool opened() { return opened_future_.get(); }
  // Joins the thread, so the clipboard is already closed when this returns. The flag lets the
  // destructor call it again after a test has: a second set_value would throw.
  void release() {
    if (released_) return;
    released_ = true;
    release_.set_value();
    thread_.join();
  }

 private:
  std::promise<bool> opened_;
  std::future<bool> opened_future_ = opened_.get_future();
  std::promise<void> release_;
  bool released_ = false;
  // Must stay the last member: the thread starts as soon as it is built and uses the promises
  // above, which have to exist by then.
  std::thread thread_;
};

class ClipboardPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }
  void TearDown() override {
    if (open_clipboard(window_)) {
      (void)empty_clipboard();
      (void)close_clipboard();
    }
    (void)destroy_window(window_);
    // A failure that no call used up would otherwise strike in the next test.
    clear_scripted_failures();
  }

  void put_picture(WindowImage picture) {
    ASSERT_TRUE(open_clipboard(window_));
    // Emptying comes before setting: it drops the earlier content and makes the window the
    // clipboard's owner.
    ASSERT_TRUE(empty_clipboard());
    ASSERT_TRUE(set_clipboard_image(std::move(picture)));
    ASSERT_TRUE(close_clipboard());
  }

  // Reads with a sleeper that keeps what it was asked to wait.
  std::optional<std::vector<std::uint8_t>> read(const std::function<void()>& while_asleep = {}) {
    // The callback runs exactly between two tries, so a test can free the clipboard at that
    // moment.
    return read_clipboard_bitmap(window_, [&](milliseconds delay) {
      sleeps_.push_back(delay);
      if (while_asleep) while_asleep();
    });
  }

  WindowHandle window_;
  std::vector<milliseconds> sleeps_;
};

// Words are 0xAARRGGBB, row by row from the top. The first three and the last are marked and the
// rest keep the filler, whose three channels all differ. The first row needs at least four pixels
// for a test to find filler in it.
WindowImage picture(std::uint32_t width, std::uint32_t height) {
  WindowImage image{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, 0xFF336699)};
  image.words[0] = 0xFFFF0000;  // pure red
  image.words[1] = 0xFF0000FF;  // pure blue
  image.words[2] = 0x00000000;  // fully transparent
  image.words.back() = 0xFF00FF00;
  return image;
}

TEST_F(ClipboardPictureTest, APictureOfFourMillionPixelsReadsOpaqueWithItsColoursInPlace) {
  // 2000 × 2000 is 4,000,000 pixels, the limit itself, which is still accepted; 2001 × 2000 in the
  // next test is 4,002,000.
  put_picture(picture(2000, 2000));
  const auto png = read();
  ASSERT_TRUE(png);
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_TRUE(clipboard_is_free());
  const Result<Pixmap> decoded = decode_png(*png);
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->width(), 2000U);
  ASSERT_EQ(decoded->height(), 2000U);
  EXPECT_EQ(decoded->pixel(0, 0), (Rgba8{255, 0, 0, 255})) << "blue and red swapped once";
  EXPECT_EQ(decoded->pixel(1, 0), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(decoded->pixel(2, 0), (Rgba8{0, 0, 0, 255})) << "every pixel opaque";
  EXPECT_EQ(decoded->pixel(3, 0), (Rgba8{0x33, 0x66, 0x99, 255}));
  EXPECT_EQ(decoded->pixel(1999, 1999), (Rgba8{0, 255, 0, 255})) << "rows from the top";
  EXPECT_EQ(read(), png) << "the same picture, the same bytes";
}

TEST_F(ClipboardPictureTest, APictureOverFourMillionPixelsIsRefusedBeforeAnyCopy) {
  put_picture(picture(2001, 2000));
  // A copy would use up this failure; the refusal leaves it waiting.
  script_call_failure(FailingCall::DiBits, kErrorInvalidParameter);
  EXPECT_FALSE(read());
  EXPECT_TRUE(clipboard_is_free());
  const auto screen = get_screen_dc();
  ASSERT_TRUE(screen);
  // A bitmap of one pixel is enough to find out whether the scripted failure is still waiting:
  // get_di_bits gives 0 rows if it is, and would give 1 if the read had already used it up.
  const auto bitmap = create_picture_bitmap(WindowImage{1, 1, {0xFF000000}});
  ASSERT_TRUE(bitmap);
  std::uint8_t bits[4] = {};
  EXPECT_EQ(get_di_bits(*screen, *bitmap, 0, 1, bits, rgb32_header(1, -1), kDibRgbColors), 0) << "GetDIBits was called";
  EXPECT_TRUE(delete_object(*bitmap));
  EXPECT_TRUE(release_screen_dc(*screen));
}

TEST_F(ClipboardPictureTest, AHeldClipboardIsTriedOnceMoreAfterTwentyMillisecondsThenGivenUp) {
  put_picture(picture(4, 3));
  ClipboardHolder holder;
  ASSERT_TRUE(holder.opened());
  EXPECT_FALSE(read());
  // One recorded wait means two tries in all.
  EXPECT_EQ(sleeps_, std::vector<milliseconds>{milliseconds(20)});
  holder.release();
  EXPECT_TRUE(clipboard_is_free());
}

TEST_F(ClipboardPictureTest, AClipboardLetGoOfDuringTheWaitIsRead) {
  put_picture(picture(4, 3));
  ClipboardHolder holder;
  ASSERT_TRUE(holder.opened());
  // The first try fails, the sleeper lets the holder go and returns only when the clipboard is
  // closed, and the second try succeeds.
  const auto png = read([&] { holder.release(); });
  ASSERT_TRUE(png);
  EXPECT_EQ(sleeps_.size(), 1U);
  EXPECT_TRUE(decode_png(*png).has_value());
  EXPECT_TRUE(clipboard_is_free());
}

TEST_F(ClipboardPictureTest, NoPictureOrAFailedCopyGivesNothingAndClosesTheClipboard) {
  ASSERT_TRUE(open_clipboard(window_));
  ASSERT_TRUE(empty_clipboard());
  ASSERT_TRUE(set_clipboard_text(u"只有文字"));
  ASSERT_TRUE(close_clipboard());
  EXPECT_FALSE(read());
  EXPECT_TRUE(clipboard_is_free());

  put_picture(picture(4, 3));
  // This call fails while the clipboard is open, so the read has to close it on its way out.
  script_call_failure(FailingCall::DiBits, kErrorInvalidParameter);
  EXPECT_FALSE(read());
  EXPECT_TRUE(clipboard_is_free());

  script_call_failure(FailingCall::ScreenDc, kErrorInvalidParameter);
  EXPECT_FALSE(read());
  EXPECT_TRUE(clipboard_is_free());
  EXPECT_TRUE(read()) << "the failures were used up";
  // None of these reads waited: only a clipboard that cannot be opened is tried again.
  EXPECT_TRUE(sleeps_.empty());
}

}  // namespace
}  // namespace tavn::settings_shell
