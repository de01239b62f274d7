// SPDX-License-Identifier: Apache-2.0
#include "shared_state/notice_timer.h"

#include <limits>
#include <thread>
#include <utility>

#include "threads/named_thread.h"

namespace tavn {

std::chrono::nanoseconds notice_wait(std::uint64_t seconds, std::uint32_t nanoseconds) {
  using Count = std::chrono::nanoseconds::rep;
  constexpr auto kLongest = static_cast<std::uint64_t>(std::numeric_limits<Count>::max());
  constexpr std::uint64_t kPerSecond = 1'000'000'000;
  if (seconds > (kLongest - nanoseconds) / kPerSecond) return std::chrono::nanoseconds::max();
  return std::chrono::nanoseconds(static_cast<Count>(seconds * kPerSecond + nanoseconds));
}

bool start_notice_timer(const std::shared_ptr<UiHandle>& ui, std::string name, std::chrono::nanoseconds wait,
                        std::function<void(UiHandle&)> done) {
  return start_named_thread(std::move(name), [ui, wait, done = std::move(done)] {
    if (ui->notice_sleeper) {
      ui->notice_sleeper(wait);
    } else {
      std::this_thread::sleep_for(wait);
    }
    done(*ui);
  });
}

}  // namespace tavn
