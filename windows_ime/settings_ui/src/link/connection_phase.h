// SPDX-License-Identifier: Apache-2.0
#pragma once
// The connect of a control conversation: the socket tried until a deadline, with at most one
// start of the service under the launch lock when nothing listens. The launch lock is held from
// its take until the phase ends, so no other launcher starts a second service meanwhile, and is
// let go before anything is said on the connection.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ime_core/platform/unique_fd.h"
#include "link/connection_system.h"

namespace tavn::settings_link {

struct PhaseFailure {
  // The service would have been started by an elevated process: it is not, and nothing is logged.
  bool elevation_refused = false;
  std::string detail;  // what the log line says after "控制面连接失败："
};

// The connected socket; the launch lock, if it was taken, is free again on every return.
std::expected<UniqueFd, PhaseFailure> connect_within_deadline(const ConnectionSystem& system,
                                                              const std::filesystem::path& pipe,
                                                              const std::optional<std::filesystem::path>& service_exe);

}  // namespace tavn::settings_link
