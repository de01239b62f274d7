// SPDX-License-Identifier: Apache-2.0
#include "shutdown/pipe_probe.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

namespace tavn::updater {

namespace {
// Opens the user's service socket, retrying while it is busy, and asks an open connection which
// process serves it. A connection that is returned belongs to the caller, who has to close it.
constexpr std::chrono::seconds kBusyLimit(3);
// There is no wait for a free place in a socket's queue: a busy socket is tried again this often.
constexpr std::chrono::milliseconds kBusyRetry(25);

std::unexpected<std::string> probe_failure(std::string_view text) {
  return fail(fmt::format("探测当前用户服务管道失败：{}", text));
}
}  // namespace

Result<std::optional<OsHandle>> probe_service_pipe(ServiceStopOs& os) {
  const auto deadline = os.now() + kBusyLimit;
  for (;;) {
    std::expected<OsHandle, PipeOpenError> opened = os.open_service_pipe();
    if (opened) return std::optional<OsHandle>(*opened);
    // Only Busy goes on to the wait below; the other two kinds end the probe at once.
    switch (opened.error().kind) {
      case PipeOpenFailure::NotFound: return std::optional<OsHandle>();
      case PipeOpenFailure::Other: return probe_failure(opened.error().text);
      case PipeOpenFailure::Busy: break;
    }
    const auto now = os.now();
    if (now >= deadline) return probe_failure("等待当前用户服务管道超时");
    // Rounded up and kept to at least 1 ms, so a fraction of a millisecond does not become a sleep
    // of zero. With 10 ms left it sleeps 10, with 2 s left 25.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    os.sleep_for(std::clamp(left, std::chrono::milliseconds(1), kBusyRetry));
  }
}

Result<PipePeer> pipe_server_process(ServiceStopOs& os, OsHandle pipe) {
  std::expected<PipePeer, std::string> peer = os.pipe_peer(pipe);
  if (!peer) return fail(fmt::format("读取服务管道所属进程失败：{}", peer.error()));
  if (peer->pid == 0) return fail("服务管道返回了无效进程身份");
  return *peer;
}

}  // namespace tavn::updater
