// SPDX-License-Identifier: Apache-2.0
#pragma once
// "/shutdown-running": before the installer replaces files, the running service is identified
// (the process serving the socket, pinned), proved to be the installed tavn_service of this user's
// login, stopped by its own version's companion updater and confirmed gone, with nobody else
// serving the socket. No process is ever ended here. The failure texts are shown after
// "安装前退出服务失败：".
#include "ime_core/base/result.h"
#include "platform/service_stop_os.h"
#include "shutdown/service_hold.h"

namespace tavn::updater {

inline constexpr std::chrono::seconds kStartingServiceLimit(15);
inline constexpr std::chrono::milliseconds kStartingServicePoll(25);

Result<void> apply_update(ServiceStopOs& os, RegistryView view);
// The same on the real OS.
Result<void> apply_update(RegistryView view);

// Succeeds when the held process has ended and nothing serves the socket.
Result<void> confirm_service_gone(ServiceStopOs& os, ServiceHold& hold);

}  // namespace tavn::updater
