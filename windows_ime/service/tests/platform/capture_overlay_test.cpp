// SPDX-License-Identifier: Apache-2.0
#include "platform/capture_overlay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/monitors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "window_system/desktop_picture.h"
#include "window_system/png_reader.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// Checks what the capture overlay looks like, which gestures select a region or cancel, and that a
// selected region can be copied from the right monitor. A test calls start(), which finds the
// overlay by this class name, then sends input or advances the manual clock, and finally calls
// result(), which takes the answer from a future and joins the thread. WatchedOverlay adds a
// liveness check the test can turn off and a second window that must keep the activation. Input
// state, clock, monitors and backgrounds outlive a single test, so they are put back in TearDown,
// and buttons or keys still held are released between cases.
constexpr const char* kOverlayClass = "TavnTypeCaptureOverlay";
// Upper bound for a wait, measured in real time and not on the manual window clock, so an overlay
// that hangs becomes a test failure instead of a stuck run.
constexpr auto kPatience = 5s;

// The overlay runs on a worker thread, as a capture runs it; the test is the user, giving input
// and moving the window clock.
class CaptureOverlayTest : public ::testing::Test {
 protected:
  // With the manual clock, window timers come due when a test advances it, which makes the number
  // of ticks predictable.
  void SetUp() override {
    use_manual_window_clock();
    reset_key_state();
  }
  void TearDown() override {
    // The thread is still joinable only when result() did not get as far as joining it. Destroying
    // a joinable std::thread would terminate the process, so it has to be joined here.
    if (worker_.joinable()) {
      // A test that failed half-way: close what it left open.
      for (const WindowHandle window : top_level_windows()) {
        // The window belongs to the worker thread. Posting returns at once, and the join below
        // does the waiting.
        if (window_class_name(window) == kOverlayClass) (void)post_message(window, kWmClose, 0, 0);
      }
      worker_.join();
    }
    // Shared state is restored after the join, so no overlay is still running while the clock and
    // the monitors change under it.
    reset_key_state();
    use_steady_window_clock();
    clear_desktop_backgrounds();
    reload_monitors_from_environment();
  }

  // Starts the overlay and answers its window once it shows.
  WindowHandle start(std::function<bool()> still_valid) {
    std::promise<std::optional<CaptureRegion>> result;
    // The future has to be taken before the promise is moved into the thread.
    result_ = result.get_future();
    // Assigning to worker_ while it is still joinable would terminate the process, so a test that
    // starts several overlays must collect result() before the next start(). The lambda is mutable
    // because it moves the check out and sets the promise.
    worker_ = std::thread([still_valid = std::move(still_valid), result = std::move(result)]() mutable {
      result.set_value(run_capture_overlay(std::move(still_valid)));
    });
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const WindowHandle window : top_level_windows()) {
        // Existing is not enough: input sent before the window is visible might not reach it.
        if (window_class_name(window) == kOverlayClass && is_window_visible(window)) return window;
      }
      std::this_thread::sleep_for(1ms);
    }
    ADD_FAILURE() << "the overlay did not show";
    return {};
  }

  // Waits without consuming the value, so result() can still read it afterwards.
  bool finished() { return result_.wait_for(kPatience) == std::future_status::ready; }

  // Call it once per start(), because get() leaves the future without a value. The bounded wait
  // comes first since join() has no time limit; on a timeout the thread stays joinable and
  // TearDown closes the window.
  std::optional<CaptureRegion> result() {
    if (!finished()) {
      ADD_FAILURE() << "the overlay did not close";
      return std::nullopt;
    }
    worker_.join();
    return result_.get();
  }

  // The button calls carry no position, so the pointer has to be moved before the press and again
  // before the release.
  static void drag(WindowPoint from, WindowPoint to) {
    move_mouse(from);
    mouse_down(MouseButton::Left);
    move_mouse(to);
    mouse_up(MouseButton::Left);
  }

  std::thread worker_;
  std::future<std::optional<CaptureRegion>> result_;
};

TEST_F(CaptureOverlayTest, CoversTheVirtualScreenAsADimTopmostLayeredToolWindowWithTheCrossCursor) {
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                            monitor_with_task_bar(WindowRect{-1280, -200, 0, 824}, 96)}));
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "with a liveness check" : "without");
    const WindowHandle overlay = start(watched ? std::function<bool()>([] { return true; }) : nullptr);
    // The bounding box of both monitors: left and top come from the second one (-1280, -200),
    // right and bottom from the first (1920, 1080).
    EXPECT_EQ(get_window_rect(overlay), (WindowRect{-1280, -200, 1920, 1080}));
    EXPECT_EQ(window_text(overlay), kOverlayClass);
    EXPECT_EQ(static_cast<std::uint32_t>(get_window_long(overlay, WindowLong::Style)) & kWsPopup, kWsPopup);
    const auto ex_style = static_cast<std::uint32_t>(get_window_long(overlay, WindowLong::ExStyle));
    // The mask limits the comparison to these four bits. The no-activate bit must be set with a
    // liveness check and absent without one.
    EXPECT_EQ(ex_style & (kWsExLayered | kWsExToolWindow | kWsExTopmost | kWsExNoActivate),
              kWsExLayered | kWsExToolWindow | kWsExTopmost | (watched ? kWsExNoActivate : 0));
    EXPECT_EQ(window_frame(overlay)->alpha, 100);
    EXPECT_EQ(class_cursor(overlay), load_cursor("IDC_CROSS"));
    EXPECT_EQ(top_level_windows().front(), overlay);
    key_down(kVkEscape);
    // A watched overlay does not get the key as a message; it sees Escape held when its timer
    // comes due, so the clock has to move. Without a check the key message alone closes it.
    if (watched) advance_window_clock(32);
    EXPECT_EQ(result(), std::nullopt);
    EXPECT_FALSE(is_window(overlay));
    key_up(kVkEscape);
  }
}

// Each drag starts somewhere on the default 1920×1080 screen; a side of 15 or less is a click.
TEST_F(CaptureOverlayTest, AReleaseSelectsTheRectangleBetweenPressAndReleaseWhenBothSidesExceed15) {
  struct Case {
    WindowPoint from;
    WindowPoint to;
    std::optional<CaptureRegion> region;
  };
  // Sides are plain differences: 100 to 116 gives 16 and selects, 100 to 115 gives 15 and does
  // not, even when the other side is 200. Dragging up or left gives the same region as the reverse
  // drag, with the smaller coordinates as its origin.
  const Case cases[] = {
      {{100, 200}, {116, 216}, CaptureRegion{100, 200, 16, 16}},
      {{100, 200}, {115, 400}, std::nullopt},
      {{100, 200}, {400, 215}, std::nullopt},
      {{100, 200}, {100, 200}, std::nullopt},
      {{300, 250}, {100, 120}, CaptureRegion{100, 120, 200, 130}},  // up and to the left
      {{100, 120}, {300, 250}, CaptureRegion{100, 120, 200, 130}},
      {{500, 500}, {484, 484}, CaptureRegion{484, 484, 16, 16}},
      {{500, 500}, {485, 300}, std::nullopt},
  };
  for (const bool watched : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (watched ? "watched " : "") << c.from.x << "," << c.from.y << " to "
                                      << c.to.x << "," << c.to.y);
      (void)start(watched ? std::function<bool()>([] { return true; }) : nullptr);
      drag(c.from, c.to);
      EXPECT_EQ(result(), c.region);
      // Closing must also give up the mouse capture, or later input would still be directed to a
      // window that is gone.
      EXPECT_EQ(get_capture(), std::nullopt);
    }
  }
}

TEST_F(CaptureOverlayTest, AReleaseWithoutAPressTheRightButtonAndEscapeCloseWithNothing) {
  struct Case {
    const char* what;
    void (*act)();
  };
  const Case cases[] = {
      {"a release alone",
       [] {
         move_mouse({400, 300});
         mouse_up(MouseButton::Left);
       }},
      {"the right button",
       [] {
         move_mouse({400, 300});
         mouse_down(MouseButton::Right);
       }},
      {"the right button while dragging",
       [] {
         move_mouse({100, 100});
         mouse_down(MouseButton::Left);
         move_mouse({400, 300});
         mouse_down(MouseButton::Right);
       }},
      {"Escape while dragging",
       [] {
         move_mouse({100, 100});
         mouse_down(MouseButton::Left);
         move_mouse({400, 300});
         press_key(kVkEscape);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowHandle overlay = start(nullptr);
    c.act();
    EXPECT_EQ(result(), std::nullopt);
    EXPECT_FALSE(is_window(overlay));
    // Some cases end with a button still down. Releasing both after the overlay has closed lets
    // the next case start with none held.
    mouse_up(MouseButton::Left);
    mouse_up(MouseButton::Right);
  }
}

TEST_F(CaptureOverlayTest, WithoutALivenessCheckTheOverlayTakesTheForegroundAndOtherKeysDoNothing) {
  const WindowHandle overlay = start(nullptr);
  EXPECT_EQ(get_foreground_window(), overlay);
  EXPECT_EQ(send_message(overlay, kWmMouseActivate, overlay.value, 0), kMaActivate);
  press_key('A');
  press_key(kVkReturn);
  press_key(kVkSpace);
  // Ten times the 32 ms step that makes a watched overlay ask; here the passing time must change
  // nothing.
  advance_window_clock(320);
  // Handled in order: the selection after them shows they closed nothing.
  drag({10, 10}, {50, 60});
  EXPECT_EQ(result(), (CaptureRegion{10, 10, 40, 50}));
}

// Fixture for overlays with a liveness check. The other window is active before the overlay
// starts, so a test can tell whether the activation moved, and it is destroyed only after the base
// TearDown has joined the worker.
class WatchedOverlay : public CaptureOverlayTest {
 protected:
  void SetUp() override {
    CaptureOverlayTest::SetUp();
    other_ = std::make_unique<OtherWindow>();
    ASSERT_TRUE(set_active_window(other_->window));
  }
  void TearDown() override {
    // The base goes first: its join ends the thread whose check reads asked_ and valid_, and the
    // overlay is gone before the other window is.
    CaptureOverlayTest::TearDown();
    other_.reset();
  }

  // The liveness check as a capture gives it, counting how often the overlay asked.
  WindowHandle start_watched() {
    return start([this] {
      // Counted before valid_ is read, so a changed count shows that the check was entered, not
      // that the overlay has already acted on the answer. Tests that need the latter send a null
      // message afterwards.
      ++asked_;
      return valid_.load();
    });
  }

  // Lets the timer come due once and waits until the overlay has asked.
  void tick() {
    // Read before the clock moves; otherwise the overlay could ask first and the loop would wait
    // for a second request that never comes.
    const int before = asked_.load();
    advance_window_clock(32);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (asked_.load() == before && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_GT(asked_.load(), before) << "the overlay did not ask within one tick";
  }

  // A window of the test's own that holds the activation the overlay must not take.
  struct OtherWindow {
    OtherWindow() {
      (void)register_class(WindowClass{"CaptureOverlayTestOther", nullptr, 0});
      CreateWindowParams params;
      params.class_name = "CaptureOverlayTestOther";
      params.style = kWsPopup;
      params.width = 50;
      params.height = 50;
      window = create_window_ex(params).value_or(WindowHandle{});
      (void)show_window(window, kSwShow);
    }
    // The window goes before its class, since Win32 does not unregister a class that still has
    // windows.
    ~OtherWindow() {
      (void)destroy_window(window);
      (void)unregister_class("CaptureOverlayTestOther");
    }
    WindowHandle window;
  };

  std::unique_ptr<OtherWindow> other_;
  // Atomic, like valid_, because the overlay's thread runs the check while the test thread reads
  // the count and changes the answer.
  std::atomic<int> asked_{0};
  std::atomic<bool> valid_{true};
};

TEST_F(WatchedOverlay, NeverTakesTheFocusNorTheForegroundWhileSelecting) {
  const WindowHandle overlay = start_watched();
  EXPECT_EQ(send_message(overlay, kWmMouseActivate, overlay.value, 0), kMaNoActivate);
  move_mouse({100, 100});
  mouse_down(MouseButton::Left);
  move_mouse({300, 200});
  // The tick comes in mid-drag, so the timer's work is also shown to leave focus and foreground
  // alone.
  tick();
  EXPECT_EQ(get_active_window(), other_->window);
  EXPECT_EQ(get_foreground_window(), other_->window);
  EXPECT_NE(get_focus(), overlay);
  mouse_up(MouseButton::Left);
  EXPECT_EQ(result(), (CaptureRegion{100, 100, 200, 100}));
  EXPECT_EQ(get_active_window(), other_->window);
}

TEST_F(WatchedOverlay, StaysWhileTheCheckHoldsAndClosesWithinOneTickWhenItFails) {
  const WindowHandle overlay = start_watched();
  move_mouse({100, 100});
  mouse_down(MouseButton::Left);
  move_mouse({300, 200});
  for (int i = 0; i < 3; ++i) tick();
  (void)send_message(overlay, kWmNull, 0, 0);  // the last tick's answer has been acted on
  EXPECT_TRUE(is_window(overlay));
  // Changed before the tick, so the next request already gets the new answer. The button is still
  // down, which shows that a failed check also ends a drag in progress.
  valid_ = false;
  tick();
  EXPECT_EQ(result(), std::nullopt);
  EXPECT_FALSE(is_window(overlay));
  mouse_up(MouseButton::Left);
}

TEST_F(WatchedOverlay, EscapeHeldIsNoticedAtTheNextTickThoughTheKeyGoesElsewhere) {
  const WindowHandle overlay = start_watched();
  tick();
  // Held down, not pressed and released, because the overlay looks at the key's state when the
  // timer comes due. The window must still be there until that tick; valid_ stays true, so the
  // close can only come from the key.
  key_down(kVkEscape);  // to the focus window, which is not the overlay
  (void)send_message(overlay, kWmNull, 0, 0);
  EXPECT_TRUE(is_window(overlay));
  tick();
  EXPECT_EQ(result(), std::nullopt);
  key_up(kVkEscape);
}

// A monitor left of the primary one gives negative coordinates, and the copy comes from there.
TEST_F(CaptureOverlayTest, ARegionOnAMonitorLeftOfThePrimaryIsNegativeAndCopiesThatMonitor) {
  const WindowRect left_monitor{-1280, 0, 0, 1024};
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                            monitor_with_task_bar(left_monitor, 96)}));
  testdata::set_desktop_picture(left_monitor);
  (void)start(nullptr);
  drag({-1000, 300}, {-900, 380});
  const auto region = result();
  ASSERT_TRUE(region);
  EXPECT_EQ(*region, (CaptureRegion{-1000, 300, 100, 80}));
  const auto png = capture_region_bitmap(*region);
  ASSERT_TRUE(png) << png.error();
  const testdata::LibpngReader reader;
  ASSERT_TRUE(reader.loaded());
  const auto picture = reader.decode(png->data(), png->size());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 100U);
  ASSERT_EQ(picture->height, 80U);
  for (std::uint32_t y = 0; y < 80; ++y) {
    for (std::uint32_t x = 0; x < 100; ++x) {
      // The picture is addressed from the monitor's own corner. Pixel (0, 0) of the copy is screen
      // (-1000, 300), which is monitor position (280, 300) after taking off the left edge of
      // -1280.
      const std::int32_t on_monitor_x = region->left + static_cast<std::int32_t>(x) - left_monitor.left;
      const std::int32_t on_monitor_y = region->top + static_cast<std::int32_t>(y) - left_monitor.top;
      ASSERT_EQ(picture->argb(x, y), testdata::desktop_picture_word(on_monitor_x, on_monitor_y))
          << x << "," << y;
    }
  }
}

// Binary mode keeps the PNG bytes unchanged. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The frame while dragging, left in the test output to be looked at: the dark layer, the lighter
// selection and its light frame.
TEST_F(CaptureOverlayTest, WhileDraggingTheFrameIsDarkWithALighterFramedSelection) {
  const WindowHandle overlay = start(nullptr);
  const WindowPoint from{600, 300};
  const WindowPoint to{200, 700};  // up-left of where it ends: the selection is normalised
  move_mouse(from);
  mouse_down(MouseButton::Left);
  // Taken after the press and before the move, so a higher count means a frame painted since then.
  const std::uint64_t frames_before = window_frame_count(overlay);
  move_mouse(to);
  const WindowRect selection{200, 300, 600, 700};
  std::optional<WindowFrame> frame;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    frame = window_frame(overlay);
    // A newer frame may still show the state before the move, so the loop also waits until the
    // pixel at (400, 400), inside the selection, has the selection colour. The emptiness test has
    // to come before the index.
    if (frame && frame->frames > frames_before && !frame->image.empty() &&
        frame->image.words[std::size_t{400} * frame->image.width + 400] == 0xFF404040U) {
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(frame && frame->frames > frames_before) << "the drag was not painted";
  EXPECT_EQ(frame->alpha, 100);

  const std::filesystem::path folder = TAVN_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "capture-overlay-dragging.png";
  // Written while the button is still down, because the release closes the overlay and its frame
  // goes with it.
  ASSERT_TRUE(write_window_frame_png(overlay, path.string()));
  const testdata::LibpngReader reader;
  ASSERT_TRUE(reader.loaded());
  const std::vector<std::uint8_t> bytes = file_bytes(path);
  const auto picture = reader.decode(bytes.data(), bytes.size());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 1920U);
  ASSERT_EQ(picture->height, 1080U);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return picture->argb(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  };
  constexpr std::uint32_t kDark = 0xFF202020U;
  constexpr std::uint32_t kSelection = 0xFF404040U;
  constexpr std::uint32_t kFrame = 0xFFE0E0E0U;
  struct Probe {
    WindowPoint at;
    std::uint32_t colour;
  };
  // Right and bottom are exclusive: column 600 is already dark and column 599 is the frame. The
  // frame is one pixel wide, so (200, 300) has its colour and (201, 301) that of the selection.
  const Probe probes[] = {
      {{0, 0}, kDark},
      {{1919, 1079}, kDark},
      {{selection.left - 1, 500}, kDark},
      {{selection.right, 500}, kDark},
      {{400, selection.top - 1}, kDark},
      {{400, selection.bottom}, kDark},
      {{selection.left, selection.top}, kFrame},
      {{selection.right - 1, selection.bottom - 1}, kFrame},
      {{selection.left, 500}, kFrame},
      {{selection.right - 1, 500}, kFrame},
      {{400, selection.top}, kFrame},
      {{400, selection.bottom - 1}, kFrame},
      {{selection.left + 1, selection.top + 1}, kSelection},
      {{selection.right - 2, selection.bottom - 2}, kSelection},
      {{400, 500}, kSelection},
  };
  for (const Probe& p : probes) EXPECT_EQ(at(p.at.x, p.at.y), p.colour) << p.at.x << "," << p.at.y;

  mouse_up(MouseButton::Left);
  EXPECT_EQ(result(), (CaptureRegion{200, 300, 400, 400}));
}

}  // namespace
}  // namespace tavn
