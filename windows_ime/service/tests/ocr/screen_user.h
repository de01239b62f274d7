// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user in front of the window-system stand-in's screen, for captures that run the real
// overlay on a worker thread: waits for the overlay to show, drags or cancels over it, and moves
// the window clock its liveness check runs on.
#include <chrono>
#include <thread>

#include "platform/window_system/monitors.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn::testdata {

inline constexpr auto kScreenPatience = std::chrono::seconds(5);

class ScreenUser {
 public:
  ScreenUser() {
    use_manual_window_clock();
    reset_key_state();
  }
  ~ScreenUser() {
    close_overlays();  // of a test that failed half-way
    reset_key_state();
    use_steady_window_clock();
    set_foreign_foreground(std::nullopt);
    reload_monitors_from_environment();
  }
  ScreenUser(const ScreenUser&) = delete;
  ScreenUser& operator=(const ScreenUser&) = delete;

  // The overlay once it shows; a null handle when it did not within the patience.
  static WindowHandle wait_for_overlay() {
    const auto deadline = std::chrono::steady_clock::now() + kScreenPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const WindowHandle window : top_level_windows()) {
        if (window_class_name(window) == kOverlayClass && is_window_visible(window)) return window;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
  }

  // Whether an overlay window is there now, shown or not.
  static bool overlay_up() {
    for (const WindowHandle window : top_level_windows()) {
      if (window_class_name(window) == kOverlayClass) return true;
    }
    return false;
  }

  static void drag(WindowPoint from, WindowPoint to) {
    move_mouse(from);
    mouse_down(MouseButton::Left);
    move_mouse(to);
    mouse_up(MouseButton::Left);
  }

  static void press_escape() { press_key(kVkEscape); }

  static void close_overlays() {
    for (const WindowHandle window : top_level_windows()) {
      if (window_class_name(window) == kOverlayClass) (void)post_message(window, kWmClose, 0, 0);
    }
  }

 private:
  static constexpr const char* kOverlayClass = "TavnTypeCaptureOverlay";
};

}  // namespace tavn::testdata
