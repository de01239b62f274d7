// SPDX-License-Identifier: Apache-2.0
#pragma once
// Polling for what another thread brings about, for tests that cannot be told when it happens.
#include <chrono>
#include <functional>
#include <thread>

namespace tavn::testdata {

// Polls until done() or the time runs out; the result of the last poll.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace tavn::testdata
