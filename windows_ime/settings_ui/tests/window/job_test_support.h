// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the jobs' tests of the window share: a job starter that keeps its threads and joins them
// before the test ends, a gate a job's body waits at, and a control route to a scripted link that
// answers every request at once.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "control/control_route.h"
#include "eventually/gate.h"
#include "log/log_sink.h"
#include "window/job_results.h"
#include "window/job_starter.h"

namespace tavn::settings_window::testing {

// Starts each job on a thread of its own, as the program does, and joins them all at the end of
// the test (or when asked); installed while it lives. A scripted failure to make a thread throws
// as std::thread does.
class JoiningJobStarter final : public JobStarter {
 public:
  JoiningJobStarter() { replace_job_starter(this); }
  ~JoiningJobStarter() override {
    join_all();
    replace_job_starter(nullptr);
  }
  JoiningJobStarter(const JoiningJobStarter&) = delete;
  JoiningJobStarter& operator=(const JoiningJobStarter&) = delete;

  void start(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    ++starts_;
    if (refuse_threads_) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    threads_.emplace_back(std::move(work));
  }
  void join_all() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (std::thread& thread : threads) thread.join();
  }
  void refuse_threads(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_threads_ = refuse;
  }
  std::size_t starts() {
    std::lock_guard lock(mutex_);
    return starts_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  bool refuse_threads_ = false;
  std::size_t starts_ = 0;
};

using testdata::Gate;

// The jobs' route to a link that answers every action with reply and notes the actions, in
// place while it lives.
class ScriptedJobRoute {
 public:
  explicit ScriptedJobRoute(Response reply) : reply_(std::move(reply)) {
    settings_control::replace_job_route(settings_control::ControlRoute{"/nowhere/TavnType_test_v1", &link_});
  }
  ~ScriptedJobRoute() { settings_control::replace_job_route(std::nullopt); }
  ScriptedJobRoute(const ScriptedJobRoute&) = delete;
  ScriptedJobRoute& operator=(const ScriptedJobRoute&) = delete;

  std::vector<ControlAction> actions() {
    std::lock_guard lock(mutex_);
    return actions_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    actions_.clear();
  }
  // What every later action is answered with.
  void answer_with(Response reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }
  // Every later conversation fails so.
  void fail_with(settings_link::ControlFailure failure) {
    std::lock_guard lock(mutex_);
    reply_ = std::unexpected(std::move(failure));
  }

 private:
  settings_link::ControlOutcome reply_;
  NullLogSink log_;
  std::mutex mutex_;
  std::vector<ControlAction> actions_;
  settings_link::ControlLink link_{
      [this](const std::filesystem::path&, ControlAction action, std::chrono::milliseconds) -> settings_link::ControlOutcome {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
        return reply_;
      },
      &log_};
};

// The queue and the count as a test found them empty and leaves them.
class EmptyJobQueue {
 public:
  EmptyJobQueue() { EXPECT_TRUE(take_job_results().empty()) << "a result left over"; }
  ~EmptyJobQueue() {
    (void)take_job_results();
    EXPECT_EQ(running_job_count(), 0) << "a job left running";
  }
};

}  // namespace tavn::settings_window::testing
