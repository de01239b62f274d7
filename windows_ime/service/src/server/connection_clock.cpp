// SPDX-License-Identifier: Apache-2.0
#include "server/connection_clock.h"

namespace tavn {
namespace {

class SteadyConnectionClock final : public ConnectionClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void wait_until(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                  TimePoint deadline) const override {
    if (deadline == TimePoint::max()) {
      wake.wait(lock);
    } else {
      wake.wait_until(lock, deadline);
    }
  }
};

}  // namespace

std::shared_ptr<const ConnectionClock> steady_connection_clock() {
  static const auto clock = std::make_shared<const SteadyConnectionClock>();
  return clock;
}

}  // namespace tavn
