// SPDX-License-Identifier: Apache-2.0
#pragma once
// A control route for the jobs' tests whose stand-in service answers each action through a
// function: a reply, or a failed conversation (the service not running). The function runs while
// the job waits, so it may look at what the action names, such as an exchange file.
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "control/control_route.h"
#include "link/service_connection.h"
#include "log/log_sink.h"

namespace tavn::settings_control::testing {

class AnsweringRoute {
 public:
  using Answer = std::function<settings_link::ControlOutcome(const ControlAction&)>;

  explicit AnsweringRoute(Answer answer) : answer_(std::move(answer)) {
    replace_job_route(ControlRoute{"/nowhere/TavnType_test_v1", &link_});
  }
  ~AnsweringRoute() { replace_job_route(std::nullopt); }
  AnsweringRoute(const AnsweringRoute&) = delete;
  AnsweringRoute& operator=(const AnsweringRoute&) = delete;

  // The service not running, as the connection reports it.
  static settings_link::ControlOutcome not_running() {
    return std::unexpected(settings_link::ControlFailure{settings_link::ControlFailureKind::failed, "down"});
  }

  std::vector<ControlAction> actions() {
    std::lock_guard lock(mutex_);
    return actions_;
  }

 private:
  Answer answer_;
  NullLogSink log_;
  std::mutex mutex_;
  std::vector<ControlAction> actions_;
  settings_link::ControlLink link_{
      [this](const std::filesystem::path&, ControlAction action, std::chrono::milliseconds) {
        {
          std::lock_guard lock(mutex_);
          actions_.push_back(action);
        }
        return answer_(action);
      },
      &log_};
};

}  // namespace tavn::settings_control::testing
