// SPDX-License-Identifier: Apache-2.0
#pragma once
// For the targets that drive the settings window's state: no service answers and no job runs, so
// that every input is followed on the window state alone.
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>

#include "control/control_route.h"
#include "link/control_requests.h"
#include "log/log_sink.h"
#include "window/job_starter.h"

namespace tavn::fuzz {

class SettingsWithoutService {
 public:
  SettingsWithoutService() {
    settings_window::replace_job_starter(&jobs_);
    settings_control::replace_job_route(settings_control::ControlRoute{"", &link_});
  }
  SettingsWithoutService(const SettingsWithoutService&) = delete;
  SettingsWithoutService& operator=(const SettingsWithoutService&) = delete;

 private:
  class NoJobs final : public settings_window::JobStarter {
   public:
    void start(std::function<void()>) override {}
  };
  NoJobs jobs_;
  NullLogSink log_;
  settings_link::ControlLink link_{
      [](const std::filesystem::path&, ControlAction, std::chrono::milliseconds) -> settings_link::ControlOutcome {
        return std::unexpected(settings_link::ControlFailure{settings_link::ControlFailureKind::failed, "down"});
      },
      &log_};
};

}  // namespace tavn::fuzz
