// SPDX-License-Identifier: Apache-2.0
#include "uia_test_window.h"

#include <future>

#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_types.h"
#include "window/window_messages.h"

namespace tavn::settings_uia::testing {
namespace {

constexpr std::uint32_t kQuitMessage = kWmApp + 99;

}  // namespace

TestWindow::TestWindow(TestPage page) : page_(std::move(page)) {
  std::promise<WindowHandle> made;
  auto handle = made.get_future();
  thread_ = std::thread([this, &made] {
    const WindowHandle window = create_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
      if (message == kQuitMessage) {
        post_quit_message(0);
        return std::intptr_t{0};
      }
      return answer(message, wparam, lparam);
    });
    made.set_value(window);
    run_message_loop();
  });
  window_ = handle.get();
}

TestWindow::~TestWindow() { destroy(); }

void TestWindow::destroy() {
  if (!thread_.joinable()) return;
  release_busy();
  post_message(window_, kQuitMessage, 0, 0);
  thread_.join();
}

std::vector<ReceivedRequest> TestWindow::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void TestWindow::clear_received() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

void TestWindow::set_page(TestPage page) {
  std::lock_guard lock(mutex_);
  page_ = std::move(page);
}

void TestWindow::make_busy(std::uint64_t busy_ms) {
  std::lock_guard lock(mutex_);
  busy_ms_ = busy_ms;
}

void TestWindow::release_busy() {
  {
    std::lock_guard lock(mutex_);
    ++releases_;
  }
  busy_released_.notify_all();
}

bool TestWindow::holding() const {
  std::lock_guard lock(mutex_);
  return holding_;
}

void TestWindow::wait_while_busy(std::unique_lock<std::mutex>& lock) {
  if (!busy_ms_) return;
  const std::uint64_t busy = *busy_ms_;
  busy_ms_.reset();
  const std::uint64_t releases = releases_;
  holding_ = true;
  lock.unlock();
  advance_window_clock(busy);
  lock.lock();
  busy_released_.wait(lock, [&] { return releases_ != releases; });
  holding_ = false;
}

std::intptr_t TestWindow::answer(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case settings_window::kAccessibilityRequestMessage: return answer_node(wparam);
    case settings_window::kOptionRequestMessage: return answer_option(wparam, lparam);
    case settings_window::kDialogButtonMessage: return answer_confirm(wparam, lparam);
    default: return 0;
  }
}

std::intptr_t TestWindow::answer_node(std::uintptr_t id) {
  std::unique_lock lock(mutex_);
  wait_while_busy(lock);
  auto request = accessibility_requests().take(id);
  received_.push_back({settings_window::kAccessibilityRequestMessage, id, 0, request});
  if (page_.replies_disabled) return -1;
  if (!request) return 0;
  if (request->node_id.empty()) return request->mode == NodeRequestMode::Focus ? 1 : 0;
  if (!page_.node_ids.contains(request->node_id)) return 0;
  if (request->mode == NodeRequestMode::Query) return 1 + 2 * (page_.selected_ids.contains(request->node_id) ? 1 : 0);
  return 1;
}

std::intptr_t TestWindow::answer_option(std::uintptr_t wparam, std::intptr_t lparam) {
  std::unique_lock lock(mutex_);
  wait_while_busy(lock);
  received_.push_back({settings_window::kOptionRequestMessage, wparam, lparam, std::nullopt});
  if (page_.replies_disabled) return -1;
  const std::uintptr_t group_number = wparam / 0x10000U;
  if (group_number > 2) return 0;
  const AppearanceOption option{static_cast<AppearanceGroup>(group_number), static_cast<std::uint32_t>(wparam & 0xFFFFU)};
  if (option.index >= appearance_option_count(option.group)) return 0;
  if (lparam == 1) page_.selected_option[option.group] = option.index;
  if (lparam == 2) page_.focused_option = option;
  const auto selected = page_.selected_option.find(option.group);
  const bool is_selected = selected != page_.selected_option.end() && selected->second == option.index;
  return 1 + (is_selected ? 2 : 0) + (page_.focused_option == option ? 4 : 0);
}

std::intptr_t TestWindow::answer_confirm(std::uintptr_t wparam, std::intptr_t lparam) {
  std::unique_lock lock(mutex_);
  wait_while_busy(lock);
  received_.push_back({settings_window::kDialogButtonMessage, wparam, lparam, std::nullopt});
  if (page_.replies_disabled) return -1;
  if (!page_.dialog_open || wparam != page_.dialog_token) return 0;
  const bool ok = (lparam & 1) != 0;
  switch (lparam >> 1) {
    case 0: page_.dialog_open = false; page_.ok_has_focus = ok; return 1;
    case 1: page_.ok_has_focus = ok; return 1;
    case 2: return page_.ok_has_focus == ok ? 3 : 1;
    default: return 0;
  }
}

}  // namespace tavn::settings_uia::testing
