// SPDX-License-Identifier: Apache-2.0
#pragma once
// When the service checks for an update: at most once a day per API base, from the cache of
// version-check.json when it is fresh, again after an hour when a check failed.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/update_check.h"

namespace tavn {

inline constexpr std::chrono::seconds kUpdateCheckInterval{86'400};
inline constexpr std::chrono::seconds kUpdateRetryDelay{3'600};

// What the client-configuration worker keeps between its cycles.
struct UpdateSchedule {
  std::optional<std::string> api_base;  // none before the first decision
  std::uint64_t due_ns = 0;             // on env.monotonic_ns
};

// One cycle's update-check step. Nothing at all (no file read, no request) unless
// update_auto_check is on and offline_mode off, nor while the same base is not yet due. Otherwise
// a version-check.json of this base and channel younger than a day sets the next decision for
// when it turns a day old; anything else runs the check, due again after a day when it succeeded
// and after an hour when it failed, its error dropped.
void run_update_check_step(UpdateSchedule& schedule, std::string_view api_base, bool update_auto_check,
                           bool offline_mode, const UpdateCheckEnv& env);

}  // namespace tavn
