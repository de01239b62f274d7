// SPDX-License-Identifier: Apache-2.0
#pragma once
// The clock the connections' time limits are read on. The service's is the steady clock; tests put
// in one that moves only when they move it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tavn {

class ConnectionClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~ConnectionClock() = default;

  virtual TimePoint now() const = 0;
  // Waits on wake, whose mutex lock holds, until wake is notified or this clock reaches deadline
  // (TimePoint::max(): only a notify ends it); it may come back sooner.
  virtual void wait_until(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                          TimePoint deadline) const = 0;
};

std::shared_ptr<const ConnectionClock> steady_connection_clock();

}  // namespace tavn
