// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application's window in the foreground: a visible popup of a class of the test's own, made
// the active window; it goes, with its class, when the test ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip::testing {

class ForegroundWindow {
 public:
  explicit ForegroundWindow(std::string class_name) : class_name_(std::move(class_name)) {
    EXPECT_TRUE(register_class(WindowClass{class_name_, {}, 0}));
  }
  ~ForegroundWindow() {
    destroy();
    (void)unregister_class(class_name_);
  }
  ForegroundWindow(const ForegroundWindow&) = delete;
  ForegroundWindow& operator=(const ForegroundWindow&) = delete;

  // Replaces the window made before.
  WindowHandle make(std::int32_t x = 0, std::int32_t y = 0, std::int32_t width = 400, std::int32_t height = 300) {
    destroy();
    CreateWindowParams params;
    params.class_name = class_name_;
    params.style = kWsPopup | kWsVisible;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    window_ = create_window_ex(params).value_or(WindowHandle{});
    EXPECT_NE(window_.value, 0U);
    EXPECT_TRUE(set_active_window(window_));
    return window_;
  }
  void destroy() {
    if (window_.value != 0) (void)destroy_window(window_);
    window_ = {};
  }

 private:
  std::string class_name_;
  WindowHandle window_;
};

}  // namespace tavn::tip::testing
