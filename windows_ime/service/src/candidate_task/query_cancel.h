// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cancellation token of a session's current candidate query: the engine work of that query
// reads its flag and stops once it is set, and jobs that cannot read a flag register a canceller.
// A reset cancels it; the next query takes a fresh one.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ime_core/base/cancel_flag.h"

namespace tavn {

struct QueryCancelToken {
  CancelFlag flag{0};

  // Sets the flag once; the registered jobs are cancelled outside the token's lock, so a job may
  // look at the token again while it stops. A second cancel does nothing.
  void cancel() {
    std::vector<std::function<void()>> jobs;
    {
      std::lock_guard guard(mutex_);
      if (flag.load(std::memory_order_relaxed) != 0) return;
      flag.store(1, std::memory_order_relaxed);
      jobs.swap(jobs_);
    }
    for (auto& job : jobs) job();
  }
  bool cancelled() const { return is_cancelled(&flag); }

  // A job registered after the token was cancelled is cancelled at once.
  void register_job(std::function<void()> cancel_job) {
    {
      std::lock_guard guard(mutex_);
      if (flag.load(std::memory_order_relaxed) == 0) {
        jobs_.push_back(std::move(cancel_job));
        return;
      }
    }
    cancel_job();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> jobs_;
};

// The per-connection worker that finishes candidate pages.
class CandidateTask;

}  // namespace tavn
