// SPDX-License-Identifier: Apache-2.0
// Every repaint request, activation and watchdog probe crosses threads through the message loop:
// the time from a post (or send) on one thread to the procedure running on the window's thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

#include "platform/window_system/message_loop.h"

namespace tavn {
namespace {

constexpr std::uint32_t kCount = 0x8001;
constexpr std::uint32_t kQuit = 0x8002;

// A window on a thread of its own that counts what reaches its procedure.
class CountingWindowThread {
 public:
  CountingWindowThread() {
    std::promise<WindowHandle> made;
    auto handle = made.get_future();
    thread_ = std::thread([this, &made] {
      made.set_value(create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
        if (message == kQuit) {
          post_quit_message(0);
          return 0;
        }
        delivered_.fetch_add(1, std::memory_order_release);
        delivered_.notify_one();
        return 0;
      }));
      (void)run_message_loop();
    });
    window_ = handle.get();
  }
  ~CountingWindowThread() {
    (void)post_message(window_, kQuit, 0, 0);
    thread_.join();
  }

  WindowHandle window() const { return window_; }
  void wait_for(std::uint32_t count) {
    for (std::uint32_t seen = delivered_.load(std::memory_order_acquire); seen != count;
         seen = delivered_.load(std::memory_order_acquire)) {
      delivered_.wait(seen, std::memory_order_acquire);
    }
  }

 private:
  std::atomic<std::uint32_t> delivered_{0};
  WindowHandle window_;
  std::thread thread_;
};

// A post, and the wait until the procedure has run on the window's thread.
void BM_PostToProcedure(benchmark::State& state) {
  CountingWindowThread owner;
  std::uint32_t posted = 0;
  for (auto _ : state) {
    (void)post_message(owner.window(), kCount, 0, 0);
    owner.wait_for(++posted);
  }
}
BENCHMARK(BM_PostToProcedure)->UseRealTime();

// The watchdog's probe: a send answered by the window's thread.
void BM_SendAnswered(benchmark::State& state) {
  CountingWindowThread owner;
  for (auto _ : state) {
    benchmark::DoNotOptimize(send_message_timeout(owner.window(), kCount, 0, 0, std::chrono::milliseconds(1000)));
  }
}
BENCHMARK(BM_SendAnswered)->UseRealTime();

// A post that nobody handles yet: the poster's own cost.
void BM_PostQueuedOnly(benchmark::State& state) {
  const WindowHandle window = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  std::size_t queued = 0;
  for (auto _ : state) {
    (void)post_message(window, kCount, 0, 0);
    if (++queued == 4096) {
      state.PauseTiming();
      (void)process_queued_messages();
      queued = 0;
      state.ResumeTiming();
    }
  }
  (void)destroy_window(window);
}
BENCHMARK(BM_PostQueuedOnly);

}  // namespace
}  // namespace tavn
