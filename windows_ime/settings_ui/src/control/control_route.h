// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the settings program's control requests go: the socket of this user's service and the
// conversation held over it (connect_service and the process's log). Jobs take the route when they
// start on their own thread; a test puts a route to its own stand-in service in place.
#include <filesystem>
#include <optional>

#include "link/control_requests.h"

namespace tavn::settings_control {

struct ControlRoute {
  std::filesystem::path pipe;
  const settings_link::ControlLink* link = nullptr;  // never null
};

// This user's service.
ControlRoute service_route();

// The route of the jobs: service_route() unless a test replaced it (nothing: service_route() again).
ControlRoute job_route();
void replace_job_route(std::optional<ControlRoute> route);

}  // namespace tavn::settings_control
