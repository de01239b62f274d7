// SPDX-License-Identifier: Apache-2.0
#pragma once
// "/shutdown": asks this user's service to exit over its socket and waits for its process to end.
// Nothing running is success at once. The failure texts are shown after "停止服务进程失败：".
#include "ime_core/base/result.h"
#include "platform/service_stop_os.h"

namespace tavn::updater {

inline constexpr std::chrono::seconds kServiceExitLimit(15);

Result<void> stop_user_service(ServiceStopOs& os);
// The same on the real OS.
Result<void> stop_user_service();

}  // namespace tavn::updater
