// SPDX-License-Identifier: Apache-2.0
#include "link/service_connection.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "dirs/runtime_dir.h"
#include "ime_core/platform/os_text.h"
#include "ipc/pipe_name.h"
#include "ipc_client/request_frames.h"
#include "link/connect_failure_text.h"
#include "link/connection_phase.h"
#include "link/control_conversation.h"
#include "link/reply_dump.h"
#include "link/reply_wait.h"
#include "log/service_log.h"

namespace tavn::settings_link {

namespace {

// Carries one control action to the service and brings back its reply. connect_service supplies
// the real system and a shared memo to run_control_conversation, which connects, checks who is at
// the other end, exchanges Hello and HelloAck, then sends the action and waits for the answer. The
// order matters: nothing is written before our_server has accepted the peer, and the action is not
// sent before the service has accepted the protocol version. The first failure ends the
// conversation and returns a ControlFailure.
constexpr std::string_view kNoRuntimeFolder = "运行时目录不可用";
constexpr std::string_view kHelloWriteFailed = "握手失败：";
constexpr std::string_view kHelloReadFailed = "握手无应答：";
constexpr std::string_view kHelloUnexpected = "握手应答异常：";
constexpr std::string_view kRequestWriteFailed = "发送失败：";
constexpr std::string_view kReplyReadFailed = "无应答：";
constexpr std::string_view kVersionMismatchLine = "控制面协议版本不一致：服务 {} / 设置中心 {}";

std::unexpected<ControlFailure> failed_with(std::string message,
                                            ControlFailureKind kind = ControlFailureKind::failed) {
  return std::unexpected(ControlFailure{kind, std::move(message)});
}

// Puts the stage before the detail, so the text handed to connect_failure_text tells which step
// failed.
std::unexpected<ControlFailure> connect_failed(std::string_view stage, std::string_view detail,
                                               ControlFailureKind kind = ControlFailureKind::failed) {
  std::string text(stage);
  text += detail;
  return failed_with(connect_failure_text(text), kind);
}

// The actions that make the service open a window, which must be let to come to the front.
bool opens_window(const ControlAction& action) {
  return std::holds_alternative<control_action::OpenWritingTool>(action) ||
         std::holds_alternative<control_action::OpenBatchOcr>(action) ||
         std::holds_alternative<control_action::ImportBatchOcrFiles>(action);
}

// The server must be this user's: anyone who could bind the socket could read what is sent.
std::optional<SocketPeer> our_server(const ConnectionSystem& system, const std::filesystem::path& pipe, int fd) {
  // A folder that cannot be examined counts as not private, so an error here refuses the server
  // too.
  const std::expected<bool, int> private_folder = system.folder_private(pipe.parent_path());
  if (!private_folder || !*private_folder) return std::nullopt;
  // Asks about the process on this connection, not about the socket's path. The peer is returned
  // because its pid is needed later.
  const std::expected<SocketPeer, int> peer = system.peer(fd);
  if (!peer || peer->uid != system.own_uid()) return std::nullopt;
  return *peer;
}

request::Hello control_hello() {
  return request::Hello{kProtocolVersion, "", std::string(kHelloBuild), Role::control, std::string(kHelloProcess)};
}

// Keeps a passed deadline apart from the other read failures, so a caller can word it differently.
ControlFailureKind kind_of(const ReplyReadFailure& failure) {
  return failure.timed_out ? ControlFailureKind::timed_out : ControlFailureKind::failed;
}

}  // namespace

ControlOutcome run_control_conversation(const ConnectionSystem& system, ServiceExeMemo& memo,
                                        const std::filesystem::path& pipe, ControlAction action,
                                        std::chrono::milliseconds reply_bound) {
  const std::expected<std::filesystem::path, int> own = system.own_executable();
  if (!own) return failed_with(connect_failure_text(os_error_text(own.error())));
  // The memo resolves this on its first call only; later calls get the same answer whatever they
  // pass. An empty optional means InstallDir is read at launch.
  const std::optional<std::filesystem::path>& service_exe = memo.get(*own, system.read_install_dir);
  // An empty path is how control_pipe_path reports that there is no runtime folder.
  if (pipe.empty()) return failed_with(connect_failure_text(kNoRuntimeFolder));

  std::expected<UniqueFd, PhaseFailure> connected = connect_within_deadline(system, pipe, service_exe);
  if (!connected) {
    if (connected.error().elevation_refused) return failed_with(control_message("msg.ctl.service_down"));
    return failed_with(connect_failure_text(connected.error().detail));
  }
  // Borrowed from connected, which must stay alive for as long as fd is used.
  const int fd = connected->get();
  const std::optional<SocketPeer> server = our_server(system, pipe, fd);
  if (!server) return failed_with(connect_failure_text(kNotOurServer));

  if (auto sent = write_request_frame(fd, Request{control_hello()}); !sent) {
    return connect_failed(kHelloWriteFailed, sent.error());
  }
  // A caller that may wait less for its reply than a HelloAck may take waits that long for both.
  auto hello_reply = read_reply_by(system, fd, system.now() + std::min(kHelloReplyBound, reply_bound));
  if (!hello_reply) return connect_failed(kHelloReadFailed, hello_reply.error().text, kind_of(hello_reply.error()));
  const auto* ack = std::get_if<response::HelloAck>(&*hello_reply);
  if (ack == nullptr) return connect_failed(kHelloUnexpected, reply_debug_dump(*hello_reply));
  // Both versions go to the log, while the user sees only the catalog text.
  if (!ack->accepted) {
    write_log_line(LogLevel::Warn, fmt::format(fmt::runtime(kVersionMismatchLine), ack->proto_ver, kProtocolVersion));
    return failed_with(control_message("msg.ctl.proto_mismatch"));
  }

  // Must come before the request is written, since the service may open its window as soon as it
  // has read it. It must also come before action is moved from in the next step.
  if (opens_window(action)) system.allow_foreground(static_cast<std::int64_t>(server->pid));
  if (auto sent = write_request_frame(fd, Request{request::Control{std::move(action)}}); !sent) {
    return connect_failed(kRequestWriteFailed, sent.error());
  }
  // The bound starts anew after the write, so the Hello wait does not shorten it. With a bound of
  // 5000 ms the two deadlines allow at most 5 s each, 10 s together.
  auto reply = read_reply_by(system, fd, system.now() + reply_bound);
  if (!reply) return connect_failed(kReplyReadFailed, reply.error().text, kind_of(reply.error()));
  return std::move(*reply);
}

// The reason for a missing folder is dropped here; callers get just the empty path.
std::filesystem::path control_pipe_path() {
  const Result<std::filesystem::path> folder = resolve_runtime_dir();
  if (!folder) return {};
  return pipe_socket_path(*folder);
}

ControlOutcome connect_service(const std::filesystem::path& pipe, ControlAction action,
                               std::chrono::milliseconds reply_bound) {
  // Both statics are set up once, even with several threads calling, and serve all later
  // conversations. The choice of service program therefore holds until this process ends.
  static const ConnectionSystem system = real_connection_system();
  static ServiceExeMemo memo;
  return run_control_conversation(system, memo, pipe, std::move(action), reply_bound);
}

}  // namespace tavn::settings_link
