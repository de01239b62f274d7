// SPDX-License-Identifier: Apache-2.0
#pragma once
// The failed connection as the user and the log see it.
#include <string>
#include <string_view>

namespace tavn::settings_link {

inline constexpr std::string_view kConnectFailedPrefix = "控制面连接失败：";

// Logs "控制面连接失败：<detail>" at WARN and answers msg.ctl.connect_failed in the interface language.
std::string connect_failure_text(std::string_view detail);

// A catalog text of the process's interface language.
std::string control_message(std::string_view key);

}  // namespace tavn::settings_link
