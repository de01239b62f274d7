// SPDX-License-Identifier: Apache-2.0
#pragma once
// A door one thread waits at until another opens it, for tests that hold a job or a fake
// service's answer back until they are ready for it.
#include <condition_variable>
#include <mutex>

namespace tavn::testdata {

class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace tavn::testdata
