// SPDX-License-Identifier: Apache-2.0
#pragma once
// A settings window of a first instance for the tests of later starts: on a thread of its own
// with its message loop, in the window class and with the marker of the real window, recording
// what reaches it. Optionally minimised, or disabled under a modal dialog it owns.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn::testdata {

struct HeardMessage {
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::uintptr_t dw_data = 0;  // of WM_COPYDATA, with its bytes
  std::uint32_t cb_data = 0;
  std::string bytes;
};

class TestSettingsWindow {
 public:
  static constexpr std::uint32_t kOpenPage = kWmApp + 39;
  static constexpr std::uint32_t kQuit = kWmApp + 1;
  static constexpr std::uint32_t kSync = kWmApp + 2;

  struct Shape {
    bool minimised = true;
    bool modal_dialog = false;  // the window disabled under a dialog it owns
  };

  TestSettingsWindow(std::uint64_t marker, Shape shape) {
    std::promise<void> made;
    std::future<void> ready = made.get_future();
    thread_ = std::thread([this, marker, shape, &made] {
      (void)register_class(WindowClass{"TavnTypeSettingsWindow", [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                                                                         std::intptr_t lp) { return heard(w, m, wp, lp); }});
      (void)register_class(WindowClass{"TestModalDialog", {}});
      CreateWindowParams params;
      params.class_name = "TavnTypeSettingsWindow";
      params.style = kWsPopup;
      params.width = 800;
      params.height = 600;
      window_ = create_window_ex(params).value_or(WindowHandle{});
      (void)set_window_long(window_, WindowLong::UserData, static_cast<std::intptr_t>(marker));
      (void)show_window(window_, kSwShow);
      if (shape.modal_dialog) {
        CreateWindowParams dialog;
        dialog.class_name = "TestModalDialog";
        dialog.style = kWsPopup;
        dialog.parent = window_;
        dialog_ = create_window_ex(dialog).value_or(WindowHandle{});
        (void)show_window(dialog_, kSwShow);
        (void)enable_window(window_, false);
      }
      if (shape.minimised) (void)show_window(window_, kSwMinimize);
      // Nothing of ours in front: only the later start may bring the window forward.
      (void)set_active_window(WindowHandle{});
      made.set_value();
      (void)run_message_loop();
      if (dialog_.value != 0) (void)destroy_window(dialog_);
      (void)destroy_window(window_);
      (void)unregister_class("TestModalDialog");
      (void)unregister_class("TavnTypeSettingsWindow");
    });
    ready.wait();
  }

  ~TestSettingsWindow() {
    (void)post_message(window_, kQuit, 0, 0);
    thread_.join();
  }

  WindowHandle window() const { return window_; }
  WindowHandle dialog() const { return dialog_; }

  std::vector<HeardMessage> heard_of(std::uint32_t message) {
    std::lock_guard lock(mutex_);
    std::vector<HeardMessage> out;
    for (const HeardMessage& h : heard_) {
      if (h.message == message) out.push_back(h);
    }
    return out;
  }

  // Everything posted before now has been handled once this returns true.
  bool sync() {
    const std::uintptr_t token = ++syncs_;
    (void)post_message(window_, kSync, token, 0);
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
      for (const HeardMessage& h : heard_) {
        if (h.message == kSync && h.wparam == token) return true;
      }
      return false;
    });
  }

 private:
  std::intptr_t heard(WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    if (m == kQuit) {
      post_quit_message(0);
      return 0;
    }
    HeardMessage record{m, wp, lp, 0, 0, {}};
    if (m == kWmCopyData) {
      const auto* data = reinterpret_cast<const CopyDataStruct*>(lp);
      record.dw_data = data->dw_data;
      record.cb_data = data->cb_data;
      record.bytes.assign(static_cast<const char*>(data->lp_data), data->cb_data);
    }
    {
      std::lock_guard lock(mutex_);
      heard_.push_back(std::move(record));
    }
    changed_.notify_all();
    return m == kWmCopyData ? 1 : def_window_proc(w, m, wp, lp);
  }

  WindowHandle window_;
  WindowHandle dialog_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HeardMessage> heard_;
  std::uintptr_t syncs_ = 0;
};

}  // namespace tavn::testdata
