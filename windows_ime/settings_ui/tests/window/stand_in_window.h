// SPDX-License-Identifier: Apache-2.0
#pragma once
// A plain top-level window of the window-system stand-in for the window pieces' tests: created
// on the test thread with DefWindowProc, destroyed with its class at the end of the test.
#include <cstdint>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window::testing {

class StandInWindow {
 public:
  StandInWindow(std::string class_name, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
      : class_name_(std::move(class_name)) {
    (void)register_class(WindowClass{class_name_, nullptr});
    CreateWindowParams params;
    params.class_name = class_name_;
    params.style = kWsPopup | kWsVisible;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    window_ = create_window_ex(params).value_or(WindowHandle{});
  }
  ~StandInWindow() {
    destroy();
    (void)unregister_class(class_name_);
  }
  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;

  WindowHandle handle() const { return window_; }
  void destroy() {
    if (window_.value != 0) (void)destroy_window(window_);
  }

 private:
  std::string class_name_;
  WindowHandle window_;
};

}  // namespace tavn::settings_window::testing
