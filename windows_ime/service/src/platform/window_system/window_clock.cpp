// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_clock.h"

#include <atomic>
#include <chrono>

#include "platform/window_system/desktop_state.h"

namespace tavn {
namespace {

std::atomic<bool> manual{false};
std::atomic<std::uint64_t> manual_now{0};

}  // namespace

std::uint64_t window_clock_now() {
  if (manual.load(std::memory_order_acquire)) return manual_now.load(std::memory_order_acquire);
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void use_manual_window_clock(std::uint64_t start) {
  manual_now.store(start, std::memory_order_release);
  manual.store(true, std::memory_order_release);
}

void advance_window_clock(std::uint64_t ms) {
  manual_now.fetch_add(ms, std::memory_order_acq_rel);
  window_system::wake_every_queue();
}

void use_steady_window_clock() {
  manual.store(false, std::memory_order_release);
  window_system::wake_every_queue();
}

bool window_clock_is_manual() { return manual.load(std::memory_order_acquire); }

}  // namespace tavn
