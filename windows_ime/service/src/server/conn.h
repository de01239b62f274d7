// SPDX-License-Identifier: Apache-2.0
#pragma once
// The body of each connection thread: one client of the socket from its first frame to the end,
// one request at a time, each answered before the next is read.
#include <cstdint>
#include <memory>
#include <string_view>

#include "ime_core/platform/unique_fd.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kPeerNotThisUser = "对端不是本用户，拒绝连接";
inline constexpr std::string_view kFrameReadFailed = "读帧失败：";
inline constexpr std::string_view kFrameWriteFailed = "写帧失败：";

class ConnectionWatch;

// Serves the connected client, which watch has admitted: a peer of another user is closed before
// anything is read; else frames are read, dispatched and answered until the client goes, a frame
// is bad, a write fails, the dispatcher ends the connection (then with one {"t":"Ack"}) or the
// watch closes it (one line says why, and no other). Ends with the session's teardown and the pipe
// closed with disconnect, after the connection has left the watch.
void serve_connection(std::uint64_t id, std::shared_ptr<ServiceContext> context, UniqueFd pipe, bool disconnect,
                      ConnectionWatch& watch);

}  // namespace tavn
