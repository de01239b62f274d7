// SPDX-License-Identifier: Apache-2.0
#include "control/control_route.h"

#include <mutex>

#include "link/service_connection.h"

namespace tavn::settings_control {
namespace {

// Replaced by a test on its own thread while no job runs, read by the jobs' threads.
struct JobRoute {
  std::mutex mutex;
  std::optional<ControlRoute> route;
};

JobRoute& job_route_slot() {
  static auto* const slot = new JobRoute;
  return *slot;
}

}  // namespace

ControlRoute service_route() { return ControlRoute{settings_link::control_pipe_path(), &settings_link::service_control_link()}; }

ControlRoute job_route() {
  {
    JobRoute& slot = job_route_slot();
    std::lock_guard lock(slot.mutex);
    if (slot.route) return *slot.route;
  }
  return service_route();
}

void replace_job_route(std::optional<ControlRoute> route) {
  JobRoute& slot = job_route_slot();
  std::lock_guard lock(slot.mutex);
  slot.route = std::move(route);
}

}  // namespace tavn::settings_control
