// SPDX-License-Identifier: Apache-2.0
#pragma once
// A window on its own thread that answers the providers' three messages the way the settings
// window does, over a small page of its own, and records every request that reached it.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "uia/appearance_options.h"
#include "uia/node_requests.h"

namespace tavn::settings_uia::testing {

// What reached the window: the message and, for node requests, the request it took.
struct ReceivedRequest {
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::optional<NodeRequest> node;
  friend bool operator==(const ReceivedRequest&, const ReceivedRequest&) = default;
};

// The live page the window answers from.
struct TestPage {
  std::set<std::string> node_ids;       // nodes on the current page
  std::set<std::string> selected_ids;   // switches on, choices selected
  std::map<AppearanceGroup, std::uint32_t> selected_option;  // none: nothing selected in the group
  std::optional<AppearanceOption> focused_option;
  bool dialog_open = false;
  std::uint64_t dialog_token = 0;
  bool ok_has_focus = false;
  bool replies_disabled = false;  // answers -1, as a window disabled after the provider looked
};

class TestWindow {
 public:
  explicit TestWindow(TestPage page);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  WindowHandle handle() const { return window_; }

  std::vector<ReceivedRequest> received() const;
  void clear_received();
  void set_page(TestPage page);

  // The next request finds the window busy for busy_ms of the window clock: it moves the clock on
  // that far and holds the request, untaken, until release_busy; then it answers as usual.
  void make_busy(std::uint64_t busy_ms);
  void release_busy();
  // Whether a request is being held.
  bool holding() const;

  // Ends the window's thread, and with it the window.
  void destroy();

 private:
  std::intptr_t answer(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
  std::intptr_t answer_node(std::uintptr_t id);
  std::intptr_t answer_option(std::uintptr_t wparam, std::intptr_t lparam);
  std::intptr_t answer_confirm(std::uintptr_t wparam, std::intptr_t lparam);
  void wait_while_busy(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable busy_released_;
  TestPage page_;
  std::vector<ReceivedRequest> received_;
  std::optional<std::uint64_t> busy_ms_;
  std::uint64_t releases_ = 0;
  bool holding_ = false;
  WindowHandle window_;
  std::thread thread_;
};

}  // namespace tavn::settings_uia::testing
