// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether this user's service socket is served, and by which process.
#include <optional>

#include "ime_core/base/result.h"
#include "platform/service_stop_os.h"

namespace tavn::updater {

// An open connection when the socket is served, nullopt when nothing serves it. A queue that stays
// full past 3 s is a failure ("探测当前用户服务管道失败：等待当前用户服务管道超时").
Result<std::optional<OsHandle>> probe_service_pipe(ServiceStopOs& os);

// The server's process; an id of 0 is refused.
Result<PipePeer> pipe_server_process(ServiceStopOs& os, OsHandle pipe);

}  // namespace tavn::updater
