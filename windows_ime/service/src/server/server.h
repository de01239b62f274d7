// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's one door for its clients: the accept loop on the thread "tavn-accept", which
// serves the socket of this user and starts one connection thread "tavn-conn-<n>" per client.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/platform/unique_fd.h"
#include "server/connection_clock.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::size_t kConnectionStackBytes = 2 * 1024 * 1024;
// As many clients as the system's pipe serves at once; a client beyond them waits, connected but
// unread, until a connection ends, or is let in at once in place of the oldest connection that has
// not shaken hands.
inline constexpr std::uint32_t kMaxLiveConnections = 255;
inline constexpr std::chrono::milliseconds kAcceptRetryPause{200};

inline constexpr std::string_view kPipeFolderRefused = "管道安全描述符构造失败，服务不启动：";
inline constexpr std::string_view kConnectionWaitFailed = "等待连接失败：";
inline constexpr std::string_view kConnectionThreadFailed = "连接线程创建失败：";
inline constexpr std::string_view kPipeServerStopped = "管道服务器已停止";
inline constexpr std::string_view kTimeLimitThreadFailed = "连接时限线程创建失败，连接不再按时关闭";
// Why the server closed a connection, each after "#<id> ".
inline constexpr std::string_view kHelloTimedOut = "5 秒内未完成 Hello，断开";
inline constexpr std::string_view kFrameTimedOut = "帧未在 5 秒内收全，断开";
inline constexpr std::string_view kYieldedToNewClient = "连接数已满且未握手，让位给新连接，断开";

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// Starts a connection thread: its name, its stack size and its body; the error is the system's.
using ConnectionThreadStarter = std::function<Result<void>(std::string, std::size_t, std::function<void()>)>;

// What tests change: how many connections may be live, how the loop pauses after a failed accept
// (a descriptor shortage fails every accept at once until it passes), how connection threads
// start, the clock of the connections' time limits.
struct PipeServerOptions {
  std::uint32_t max_connections = kMaxLiveConnections;
  std::function<void(std::chrono::milliseconds)> pause;  // none: sleep
  ConnectionThreadStarter start_thread;                  // none: start_named_thread_with_stack
  std::shared_ptr<const ConnectionClock> clock;          // none: steady_connection_clock()
};

// "管道 " + name + " 创建失败：" + error.
std::string pipe_create_failed_text(const std::filesystem::path& pipe, std::string_view error);
// "连接数已达上限 {}，新连接排队等待".
std::string connections_full_text(std::uint32_t limit);

// Serves pipe (the socket's path) until the stop flag is seen: after an accept and at the end of
// each pass, so a loop waiting for a client stops when the next one comes, unserved.
void accept_loop(const std::filesystem::path& pipe, std::shared_ptr<ServiceContext> context, StopFlag stop,
                 PipeServerOptions options = {});

// Starts "tavn-accept" on accept_loop and returns the stop flag; a thread that cannot start
// serves nothing.
StopFlag start_pipe_server(const std::filesystem::path& pipe, std::shared_ptr<ServiceContext> context,
                           PipeServerOptions options = {});

// start_pipe_server by the name the service's start-up knows it by.
StopFlag start_accept_thread(const std::filesystem::path& pipe, std::shared_ptr<ServiceContext> context,
                             PipeServerOptions options = {});

// disconnect: the peer sees the end at once, whoever else holds the descriptor.
void close_pipe_handle(UniqueFd handle, bool disconnect);

}  // namespace tavn
