// SPDX-License-Identifier: Apache-2.0
#include "window/job_starter.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "window/job_results.h"

namespace tavn::settings_window {
namespace {

class DetachedJobStarter final : public JobStarter {
 public:
  void start(std::function<void()> work) override { std::thread(std::move(work)).detach(); }
};

std::atomic<JobStarter*> replaced_starter{nullptr};

std::string failure_text(std::string_view what) { return what.empty() ? std::string(kJobFailedText) : std::string(what); }

// The body run on the job's thread, ending with one final event on every path.
void run_job(const JobBody& body, const JobFailure& failure) {
  bool finished = false;
  const JobPost post = [&finished](JobEvent event, bool finishes_job) {
    if (finished) return;
    finished = finishes_job;
    post_job_result(std::move(event), finishes_job);
  };
  std::string text;
  try {
    body(post);
  } catch (const std::exception& error) {
    text = failure_text(error.what());
  } catch (...) {
    text = kJobFailedText;
  }
  if (!finished) post_job_result(failure(text.empty() ? std::string(kJobFailedText) : std::move(text)), true);
}

}  // namespace

JobStarter& detached_job_starter() {
  static DetachedJobStarter starter;
  return starter;
}

JobStarter& job_starter() {
  JobStarter* replaced = replaced_starter.load();
  return replaced != nullptr ? *replaced : detached_job_starter();
}

void replace_job_starter(JobStarter* starter) { replaced_starter.store(starter); }

void start_job(JobBody body, JobFailure failure) {
  count_job_started();
  auto shared_failure = std::make_shared<JobFailure>(std::move(failure));
  try {
    job_starter().start([body = std::move(body), shared_failure] { run_job(body, *shared_failure); });
  } catch (const std::exception& error) {
    post_job_result((*shared_failure)(failure_text(error.what())), true);
  } catch (...) {
    post_job_result((*shared_failure)(std::string(kJobFailedText)), true);
  }
}

void start_single_event_job(std::function<JobEvent()> body, JobFailure failure) {
  start_job([body = std::move(body)](const JobPost& post) { post(body(), true); }, std::move(failure));
}

JobEvent done_failure(std::string text) { return JobEvent{std::move(text), settings_control::job_event::Done{}}; }

}  // namespace tavn::settings_window
