// SPDX-License-Identifier: Apache-2.0
#include "platform/instance_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/unix_socket_address.h"

namespace tavn::settings_platform {
namespace {

// Carries datagrams from a later start of the program to the running one over a Unix datagram
// socket. InstanceSocket::bind clears the path and binds through bind_credentialed_socket, and its
// receive hands on to receive_credentialed. InstancePeer::connect succeeds only while a socket is
// bound at the path, and send then retries on the non-blocking socket until its time is spent.
std::expected<UniqueFd, int> datagram_socket() {
  UniqueFd socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return std::unexpected(errno);
  return socket;
}

// Milliseconds left until deadline, never below zero.
int remaining_ms(std::chrono::steady_clock::time_point deadline) {
  // The cast drops fractions: 0.9 ms left becomes 0, and send gives up.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// Uid 1000 and marker 7 give TavnTypeSettingsInstance_1000_7.
std::filesystem::path instance_socket_path(const std::filesystem::path& runtime, std::uint64_t marker) {
  return runtime / ("TavnTypeSettingsInstance_" + std::to_string(current_user_id()) + "_" + std::to_string(marker));
}

std::expected<InstanceSocket, int> InstanceSocket::bind(const std::filesystem::path& path) {
  // Checked before the unlink, so a path that cannot be an address fails with its file left in
  // place.
  if (const auto address = unix_socket_address(path); !address) return std::unexpected(address.error());
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno);
  auto socket = bind_credentialed_socket(path);
  if (!socket) return std::unexpected(socket.error());
  return InstanceSocket(path, std::move(*socket));
}

InstanceSocket::InstanceSocket(InstanceSocket&& other) noexcept
    : path_(std::move(other.path_)), socket_(std::move(other.socket_)) {
  // A moved-from path may keep its text; cleared, it cannot lead the old object to remove the file
  // the new one now owns.
  other.path_.clear();
}

InstanceSocket::~InstanceSocket() {
  // A moved-from object has nothing to close or remove.
  if (!socket_) return;
  socket_.reset();
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::expected<std::optional<ReceivedDatagram>, int> InstanceSocket::receive(std::chrono::milliseconds wait) const {
  return receive_credentialed(socket_.get(), wait);
}

std::optional<InstancePeer> InstancePeer::connect(const std::filesystem::path& path) {
  const auto address = unix_socket_address(path);
  if (!address) return std::nullopt;
  auto socket = datagram_socket();
  if (!socket) return std::nullopt;
  // A connect to a datagram socket fails with ENOENT or ECONNREFUSED unless one is bound there.
  if (::connect(socket->get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    return std::nullopt;
  }
  return InstancePeer(std::move(*socket));
}

bool InstancePeer::send(std::string_view datagram, std::chrono::milliseconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const ssize_t sent = ::send(socket_.get(), datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<std::size_t>(sent) == datagram.size();
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const int left = remaining_ms(deadline);
    if (left == 0) return false;
    // The result of poll is not needed: the loop tries the send again, and the deadline decides
    // when to stop.
    pollfd room{socket_.get(), POLLOUT, 0};
    (void)::poll(&room, 1, left);
  }
}

}  // namespace tavn::settings_platform
