// SPDX-License-Identifier: Apache-2.0
#pragma once
// ui_thread_main run as the service runs it, on a thread of its own, for tests of the UI loop: its
// watchdog only notes that it was started and lets the host window run a test's steps on the UI
// thread.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "net/sync_handle.h"
#include "platform/window_system/call_journal.h"
#include "platform/window_system/message_loop.h"
#include "shared_state/ui_post.h"
#include "store/settings_store.h"
#include "ui/host_window_poster.h"
#include "ui/ui_thread.h"

namespace tavn::testdata {

// A test's step, run on the UI thread by the host window.
using UiStep = std::function<void(WindowHandle host)>;
constexpr std::uint32_t kTestStepMessage = kWmApp + 0x3F;
constexpr std::uintptr_t kTestStepSubclass = 0x7E57;

inline std::intptr_t run_test_step(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam, std::uintptr_t, std::uintptr_t) {
  if (message != kTestStepMessage) return def_subclass_proc(window, message, wparam, lparam);
  const std::unique_ptr<UiStep> step(reinterpret_cast<UiStep*>(lparam));
  (*step)(window);
  return 0;
}

class UiThread {
 public:
  explicit UiThread(std::shared_ptr<UiHandle> ui, std::shared_ptr<SettingsStore> store = nullptr,
                    std::shared_ptr<SyncHandle> sync = nullptr)
      : ui_(std::move(ui)) {
    UiThreadHooks hooks;
    hooks.start_watchdog = [](WindowHandle host) {
      journal_call("watchdog");
      return set_window_subclass(host, run_test_step, kTestStepSubclass, 0);
    };
    std::packaged_task<int()> task([ui = ui_, store, sync, hooks] { return ui_thread_main(ui, store, sync, hooks); });
    result_ = task.get_future();
    thread_ = std::thread(std::move(task));
  }
  ~UiThread() {
    // A loop that missed its quit would keep the thread forever; a quit now lets it end.
    if (result_.valid() && result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) post_ui_quit(*ui_);
    thread_.join();
  }
  // The code, or none when the loop has not ended within the time.
  std::optional<int> ended_within(std::chrono::milliseconds time) {
    if (result_.wait_for(time) != std::future_status::ready) return std::nullopt;
    return result_.get();
  }
  // Runs the step on the UI thread after whatever its window had queued before; true once it ran.
  bool run(WindowHandle host, UiStep step) {
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    auto posted = std::make_unique<UiStep>([step = std::move(step), ran](WindowHandle window) {
      step(window);
      ran->set_value();
    });
    if (!post_message(host, kTestStepMessage, 0, reinterpret_cast<std::intptr_t>(posted.get()))) return false;
    (void)posted.release();  // the window's step owns it now
    return done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  }

 private:
  std::shared_ptr<UiHandle> ui_;
  std::future<int> result_;
  std::thread thread_;
};

// The host window once the UI thread has published it; none after two seconds.
inline std::shared_ptr<HostWindowPoster> wait_for_window(UiHandle& ui) {
  for (int i = 0; i < 1000; ++i) {
    if (auto poster = std::dynamic_pointer_cast<HostWindowPoster>(ui.host_window.load())) return poster;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return nullptr;
}

}  // namespace tavn::testdata
