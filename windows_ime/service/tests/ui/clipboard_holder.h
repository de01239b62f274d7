// SPDX-License-Identifier: Apache-2.0
#pragma once
// Another program's hold on the clipboard, for tests of what a busy clipboard does.
#include <future>
#include <string>
#include <thread>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

// Another program's window on a thread of its own that copies a text and keeps the clipboard open
// until it is told to let go.
class ClipboardHolder {
 public:
  explicit ClipboardHolder(std::u16string text) {
    thread_ = std::thread([this, text = std::move(text)] {
      const WindowHandle window = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
      const bool copied = open_clipboard(window) && empty_clipboard() && set_clipboard_text(text);
      held_.set_value(copied);
      release_.get_future().wait();
      (void)close_clipboard();
      released_.set_value();
      finish_.get_future().wait();
      (void)destroy_window(window);
    });
    holding_ = held_.get_future().get();
  }
  ~ClipboardHolder() {
    release();
    finish_.set_value();
    thread_.join();
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;

  bool holding() const { return holding_; }
  // Returns once the clipboard is closed.
  void release() {
    if (released_once_) return;
    released_once_ = true;
    release_.set_value();
    released_.get_future().wait();
  }

 private:
  std::promise<bool> held_;
  std::promise<void> release_;
  std::promise<void> released_;
  std::promise<void> finish_;
  bool holding_ = false;
  bool released_once_ = false;
  std::thread thread_;
};

}  // namespace tavn
