// SPDX-License-Identifier: Apache-2.0
#pragma once
// The job operations' threads in tests. Held: nothing runs, the bodies wait until the test runs
// them on its own thread (or drops them). Refused: every start fails, as when the system has no
// thread left to give.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "ui/batch_ocr/batch_operation_thread.h"

namespace tavn::testdata {

class HeldBatchThreads {
 public:
  HeldBatchThreads() : saved_(std::exchange(batch_operation_thread_start(), hold)) { bodies().clear(); }
  ~HeldBatchThreads() {
    batch_operation_thread_start() = saved_;
    bodies().clear();
  }
  HeldBatchThreads(const HeldBatchThreads&) = delete;
  HeldBatchThreads& operator=(const HeldBatchThreads&) = delete;

  std::size_t started() const { return bodies().size(); }
  // Runs the bodies started so far, in order, and forgets them.
  void run_all() {
    std::vector<std::function<void()>> waiting;
    waiting.swap(bodies());
    for (auto& body : waiting) body();
  }
  // From now on starts are refused, until allow().
  void refuse() { batch_operation_thread_start() = [](std::function<void()>) { return false; }; }
  void allow() { batch_operation_thread_start() = hold; }

 private:
  static std::vector<std::function<void()>>& bodies() {
    static std::vector<std::function<void()>> held;
    return held;
  }
  static bool hold(std::function<void()> body) {
    bodies().push_back(std::move(body));
    return true;
  }

  DetachedThreadStart saved_;
};

}  // namespace tavn::testdata
