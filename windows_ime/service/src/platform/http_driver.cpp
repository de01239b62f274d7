// SPDX-License-Identifier: Apache-2.0
#include "platform/http_driver.h"

#include <algorithm>

namespace tavn {
namespace {

// How long the driver waits for its sockets before looking at the cancel hooks again: curl calls
// its progress function only about once a second while nothing moves.
constexpr int kPollIntervalMs = 100;

}  // namespace

// Runs blocking transfers from many threads over one shared multi handle. run() puts a Job that
// lives on the caller's stack into incoming_ and sleeps; loop(), on the driver's thread, moves it
// to its own active list, lets curl work, and hands back the result through finish(). The mutex
// guards the queue, the stop flag and each job's result, while curl and the cancel hooks run
// outside it during transfers.
struct HttpDriver::Job {
  CURL* easy = nullptr;
  const std::function<bool()>* cancelled = nullptr;
  std::condition_variable ended;
  bool done = false;
  Finish how;
};

HttpDriver::HttpDriver(long idle_connections, long host_connections) : multi_(curl_multi_init()) {
  if (multi_ == nullptr) return;
  curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, idle_connections);
  curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, host_connections);
}

HttpDriver::~HttpDriver() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  // The thread may be asleep in either of two places: on work_ when it has no jobs, or in
  // curl_multi_poll when it has some. Each needs its own wake-up.
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
  if (thread_.joinable()) thread_.join();
  // Only after the join, because the loop still removes its handles from multi_ while stopping.
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

HttpDriver::Finish HttpDriver::run(CURL* easy, const std::function<bool()>& cancelled) {
  if (multi_ == nullptr) return Finish{CURLE_OUT_OF_MEMORY, false};
  Job job;
  job.easy = easy;
  job.cancelled = cancelled ? &cancelled : nullptr;
  std::unique_lock lock(mutex_);
  if (stopping_) return Finish{CURLE_ABORTED_BY_CALLBACK, false};
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  incoming_.push_back(&job);
  work_.notify_all();
  curl_multi_wakeup(multi_);
  // Waiting releases the mutex, which lets the loop collect the job. Returning before done is set
  // would leave the loop with a pointer into a dead stack frame.
  job.ended.wait(lock, [&job] { return job.done; });
  return job.how;
}

void HttpDriver::finish(Job& job, Finish how) {
  job.how = how;
  job.done = true;
  // Still under the lock: once it is released the job's owner may return and end the job.
  job.ended.notify_all();
}

void HttpDriver::loop() {
  std::vector<Job*> active;
  auto drop = [&](Job* job, Finish how) {
    // The handle leaves multi_ before finish(), since the caller may reuse or free it as soon as
    // it wakes. The mutex must not be held on entry: drop locks it itself.
    curl_multi_remove_handle(multi_, job->easy);
    std::erase(active, job);
    std::lock_guard lock(mutex_);
    finish(*job, how);
  };
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // With active transfers the predicate is already true, so this does not block and only picks
      // up new jobs.
      work_.wait(lock, [&] { return stopping_ || !incoming_.empty() || !active.empty(); });
      if (stopping_) {
        for (Job* job : active) {
          curl_multi_remove_handle(multi_, job->easy);
          finish(*job, Finish{CURLE_ABORTED_BY_CALLBACK, false});
        }
        for (Job* job : incoming_) finish(*job, Finish{CURLE_ABORTED_BY_CALLBACK, false});
        incoming_.clear();
        return;
      }
      for (Job* job : incoming_) {
        if (curl_multi_add_handle(multi_, job->easy) == CURLM_OK) {
          active.push_back(job);
        } else {
          finish(*job, Finish{CURLE_FAILED_INIT, false});
        }
      }
      incoming_.clear();
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      const auto found = std::find_if(active.begin(), active.end(), [&](Job* job) { return job->easy == message->easy_handle; });
      // The result is copied into Finish before drop removes the handle, which invalidates
      // message.
      if (found != active.end()) drop(*found, Finish{message->data.result, false});
    }
    // drop erases entry i and the next job slides into its place, so i advances only past a job
    // that stays.
    for (std::size_t i = 0; i < active.size();) {
      Job* job = active[i];
      if (job->cancelled != nullptr && (*job->cancelled)()) {
        drop(job, Finish{CURLE_ABORTED_BY_CALLBACK, true});
      } else {
        ++i;
      }
    }
    if (!active.empty()) curl_multi_poll(multi_, nullptr, 0, kPollIntervalMs, nullptr);
  }
}

}  // namespace tavn
