// SPDX-License-Identifier: Apache-2.0
#pragma once
// That the process serving the socket is the service executable of the machine's installation,
// and where its own companion updater is.
#include <filesystem>
#include <string>

#include "ime_core/base/result.h"
#include "platform/service_stop_os.h"

namespace tavn::updater {

inline constexpr std::string_view kServiceExecutable = "tavn_service";
inline constexpr std::string_view kCompanionExecutable = "tavn_updater";

// The machine's install root from the registry lookup's outcome, checked and resolved.
Result<std::filesystem::path> checked_install_root(ServiceStopOs& os, const std::expected<std::string, long>& value,
                                                   RegistryView view);

// The companion's resolved path when the held process is tavn_service inside the install root with
// tavn_updater beside it. Paths compare exactly: Linux file names are case-sensitive.
Result<std::filesystem::path> verified_companion(ServiceStopOs& os, ProcessId pid, OsHandle process, RegistryView view);

}  // namespace tavn::updater
