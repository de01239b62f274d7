// SPDX-License-Identifier: Apache-2.0
#pragma once
// A scripted system under the control conversation: a clock that moves only when the conversation
// sleeps or waits, a socket the test scripts (not there, busy, or one end of a socket pair whose
// other end the test holds), lock files and rights as the test sets them, and a record of every
// call that matters.
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/unique_fd.h"
#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "link/connection_system.h"
#include "platform/local_socket.h"

namespace tavn::settings_link::testing {

using settings_platform::SocketOpenError;
using settings_platform::SocketOpenFailure;

// What a connect finds.
enum class Socket { missing, busy, refused_otherwise, listening };

struct FakeState {
  std::chrono::steady_clock::time_point start{std::chrono::hours(1000)};
  std::chrono::steady_clock::time_point now = start;
  std::vector<std::chrono::milliseconds> pauses;
  std::vector<std::chrono::steady_clock::time_point> connects;  // when each connect was tried

  // The socket's state for each connect in turn; the last one holds from then on.
  std::vector<Socket> sockets{Socket::missing};
  // The ends the conversation gets and the test keeps; one pair is made at the first connect that
  // finds the socket listening.
  UniqueFd server_end;
  std::string reply_bytes;  // written to the server end as the pair is made
  // After the reply bytes the server says no more (the client reads to the end), or is gone
  // altogether (the client's writes fail too).
  bool server_writes_shut = false;
  bool server_closed = false;

  bool lock_held_elsewhere = false;
  int lock_error = 0;
  std::size_t lock_tries = 0;
  bool lock_held = false;  // ours, now
  bool lock_held_at_peer_check = false;

  bool service_lock_held = false;
  std::size_t service_probes = 0;
  bool elevated = false;

  std::vector<std::optional<std::filesystem::path>> install_dirs;  // read in turn; the last holds
  std::size_t install_reads = 0;
  std::filesystem::path own_executable = "/nowhere/bin/tavn_settings";

  int start_error = 0;
  std::vector<std::filesystem::path> started;

  bool folder_private = true;
  std::uint32_t own_uid = 1000;
  std::uint32_t server_uid = 1000;
  std::uint32_t server_pid = 4242;
  std::vector<std::int64_t> foreground_grants;
  std::size_t server_bytes_at_grant = 0;  // what the server end had been sent when the grant came
  bool close_server_at_grant = false;

  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
  }
};

// Bytes the server end has been sent so far, without taking them.
inline std::size_t pending_bytes(int fd) {
  char buffer[65536];
  const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

inline ConnectionSystem fake_connection_system(const std::shared_ptr<FakeState>& state) {
  ConnectionSystem system;
  system.now = [state] { return state->now; };
  system.sleep = [state](std::chrono::milliseconds pause) {
    state->pauses.push_back(pause);
    state->now += pause;
  };
  system.own_executable = [state]() -> std::expected<std::filesystem::path, int> { return state->own_executable; };
  system.open_socket = [state](const std::filesystem::path&) -> std::expected<UniqueFd, SocketOpenFailure> {
    const std::size_t at = state->connects.size();
    state->connects.push_back(state->now);
    const Socket socket = state->sockets[std::min(at, state->sockets.size() - 1)];
    if (socket == Socket::missing) return std::unexpected(SocketOpenFailure{SocketOpenError::not_found, ENOENT});
    if (socket == Socket::busy) return std::unexpected(SocketOpenFailure{SocketOpenError::busy, EAGAIN});
    if (socket == Socket::refused_otherwise) return std::unexpected(SocketOpenFailure{SocketOpenError::other, EACCES});
    auto pair = local_socket_pair(1 << 21);
    if (!pair) return std::unexpected(SocketOpenFailure{SocketOpenError::other, pair.error()});
    state->server_end = std::move(pair->second);
    if (!state->reply_bytes.empty()) (void)write_pipe_bytes(state->server_end.get(), state->reply_bytes);
    if (state->server_writes_shut) ::shutdown(state->server_end.get(), SHUT_WR);
    if (state->server_closed) state->server_end.reset();
    return std::move(pair->first);
  };
  system.try_launch_lock = [state](const std::filesystem::path&) -> std::expected<std::optional<HeldLock>, int> {
    ++state->lock_tries;
    if (state->lock_error != 0) return std::unexpected(state->lock_error);
    if (state->lock_held_elsewhere) return std::optional<HeldLock>{};
    state->lock_held = true;
    return std::optional<HeldLock>{HeldLock(new int(0), [state](void* p) {
      delete static_cast<int*>(p);
      state->lock_held = false;
    })};
  };
  system.service_running = [state](const std::filesystem::path&) -> std::expected<bool, int> {
    ++state->service_probes;
    return state->service_lock_held;
  };
  system.elevated = [state] { return state->elevated; };
  system.read_install_dir = [state](std::string_view) -> std::optional<std::filesystem::path> {
    const std::size_t at = state->install_reads++;
    if (state->install_dirs.empty()) return std::nullopt;
    return state->install_dirs[std::min(at, state->install_dirs.size() - 1)];
  };
  system.start_service = [state](const std::filesystem::path& program) -> std::expected<std::int64_t, int> {
    if (state->start_error != 0) return std::unexpected(state->start_error);
    state->started.push_back(program);
    return 77;
  };
  system.folder_private = [state](const std::filesystem::path&) -> std::expected<bool, int> {
    state->lock_held_at_peer_check = state->lock_held;
    return state->folder_private;
  };
  system.peer = [state](int) -> std::expected<SocketPeer, int> { return SocketPeer{state->server_pid, state->server_uid}; };
  system.own_uid = [state] { return state->own_uid; };
  system.wait_readable = [state](int fd, std::chrono::milliseconds wait) -> std::expected<bool, int> {
    auto ready = wait_socket_readable(fd, std::chrono::milliseconds(0));
    if (ready && !*ready) state->now += wait;  // nothing came in all that time
    return ready;
  };
  system.allow_foreground = [state](std::int64_t pid) {
    state->foreground_grants.push_back(pid);
    if (state->server_end) state->server_bytes_at_grant = pending_bytes(state->server_end.get());
    if (state->close_server_at_grant) state->server_end.reset();
  };
  return system;
}

// One frame around an encoded reply.
inline std::string reply_frame(const Response& reply) {
  std::string body;
  encode_response(reply, body);
  return frame_length_prefix(static_cast<std::uint32_t>(body.size())) + body;
}

inline std::string accepted_hello_ack() {
  return reply_frame(Response{response::HelloAck{kProtocolVersion, "tavn_service/1.1.99", true, {}}});
}

// Every frame payload the server end has been sent, read now.
inline std::vector<std::string> frames_sent(int fd) {
  std::vector<std::string> payloads;
  while (true) {
    auto ready = wait_socket_readable(fd, std::chrono::milliseconds(0));
    if (!ready || !*ready) break;
    auto payload = read_frame_payload(fd);
    if (!payload) break;
    payloads.push_back(std::move(*payload));
  }
  return payloads;
}

}  // namespace tavn::settings_link::testing
