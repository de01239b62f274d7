// SPDX-License-Identifier: Apache-2.0
#pragma once
// A process-wide value that tests put their own in place of, read and replaced from any thread:
// how a retry sleeps, how a program is started.
#include <mutex>
#include <utility>

namespace tavn {

template <typename T>
class Replaceable {
 public:
  explicit Replaceable(T initial) : value_(std::move(initial)) {}
  Replaceable(const Replaceable&) = delete;
  Replaceable& operator=(const Replaceable&) = delete;

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  // Puts next in place; the value it replaced.
  T exchange(T next) {
    std::lock_guard lock(mutex_);
    std::swap(value_, next);
    return next;
  }

 private:
  mutable std::mutex mutex_;
  T value_;
};

}  // namespace tavn
