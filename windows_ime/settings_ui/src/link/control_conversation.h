// SPDX-License-Identifier: Apache-2.0
#pragma once
// connect_service over a system a test can replace, with its own memo of where the service is
// started from.
#include <chrono>
#include <filesystem>

#include "link/connection_system.h"
#include "link/service_connection.h"
#include "link/service_exe_resolution.h"

namespace tavn::settings_link {

// How long the connect, with any start of the service, may take.
inline constexpr std::chrono::milliseconds kConnectDeadline{4000};
// The longest pause between two connects.
inline constexpr std::chrono::milliseconds kConnectPause{30};
// How long the service may take to answer Hello.
inline constexpr std::chrono::milliseconds kHelloReplyBound{5000};

inline constexpr std::string_view kHelloBuild = "tavn_settings/1.1.99";
inline constexpr std::string_view kHelloProcess = "tavn_settings.exe";
inline constexpr std::string_view kNotOurServer = "服务端不是本用户";

ControlOutcome run_control_conversation(const ConnectionSystem& system, ServiceExeMemo& memo,
                                        const std::filesystem::path& pipe, ControlAction action,
                                        std::chrono::milliseconds reply_bound);

}  // namespace tavn::settings_link
