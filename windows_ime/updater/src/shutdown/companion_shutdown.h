// SPDX-License-Identifier: Apache-2.0
#pragma once
// The running version's own updater asked to stop its service: started with "/shutdown" and waited
// for, never killed.
#include <filesystem>

#include "ime_core/base/result.h"
#include "platform/service_stop_os.h"

namespace tavn::updater {

inline constexpr std::chrono::seconds kCompanionLimit(30);

// Succeeds when the companion ends within 30 s with exit code 0.
Result<void> run_companion_shutdown(ServiceStopOs& os, const std::filesystem::path& companion);

}  // namespace tavn::updater
