// SPDX-License-Identifier: Apache-2.0
#include "window/job_results.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "window/published_window.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

struct ResultQueue {
  std::mutex mutex;
  std::deque<JobEvent> events;
};

// Made on first use and never torn down: jobs still running at exit may post into it.
ResultQueue& result_queue() {
  static auto* const queue = new ResultQueue;
  return *queue;
}

std::atomic<std::int64_t> running_jobs{0};

}  // namespace

void post_job_result(JobEvent event, bool finishes_job) {
  {
    ResultQueue& queue = result_queue();
    std::lock_guard lock(queue.mutex);
    queue.events.push_back(std::move(event));
    if (finishes_job) running_jobs.fetch_sub(1);
  }
  if (const std::optional<WindowHandle> window = published_settings_window()) {
    (void)post_message(*window, kJobResultsMessage, 0, 0);
  }
}

void count_job_started() { running_jobs.fetch_add(1); }

std::int64_t running_job_count() { return running_jobs.load(); }

std::vector<JobEvent> take_job_results() {
  std::deque<JobEvent> taken;
  {
    ResultQueue& queue = result_queue();
    std::lock_guard lock(queue.mutex);
    taken.swap(queue.events);
  }
  return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

bool job_results_waiting() {
  ResultQueue& queue = result_queue();
  std::lock_guard lock(queue.mutex);
  return !queue.events.empty();
}

bool jobs_settled() { return running_job_count() == 0 && !job_results_waiting(); }

}  // namespace tavn::settings_window
