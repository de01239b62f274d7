// SPDX-License-Identifier: Apache-2.0
#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ime_core/platform/os_text.h"
#include "platform/private_folder.h"
#include "platform/unix_socket_address.h"

namespace tavn {
namespace {

std::expected<UniqueFd, int> stream_socket() {
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return std::unexpected(errno);
  return socket;
}

ListenFailure create_failure(int error) { return ListenFailure{ListenStage::Create, os_error_text(error)}; }

// A socket file is what a server that died leaves; anything else at the name is not ours to delete,
// and the name is then reported taken.
std::expected<void, int> remove_stale_socket(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::expected<void, int>{} : std::unexpected(errno);
  if (S_ISSOCK(st.st_mode) && ::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno);
  return {};
}

// One receive into out, retried when interrupted: at least one byte, or why none came.
std::expected<std::size_t, SocketReadFailure> receive_once(int fd, std::span<std::uint8_t> out, int flags) {
  for (;;) {
    const ssize_t got = ::recv(fd, out.data(), out.size(), flags);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) return std::unexpected(SocketReadFailure{true, 0});
    if (errno == EINTR) continue;
    // A peer that closed with our answer still unread resets the stream instead of ending it.
    if (errno == ECONNRESET) return std::unexpected(SocketReadFailure{true, errno});
    return std::unexpected(SocketReadFailure{false, errno});
  }
}

}  // namespace

std::expected<LocalListener, ListenFailure> LocalListener::open(const std::filesystem::path& socket_path) {
  const std::filesystem::path folder = socket_path.parent_path();
  if (auto checked = ensure_private_folder(folder); !checked) {
    return std::unexpected(ListenFailure{ListenStage::Folder, folder.string() + ": " + os_error_text(checked.error())});
  }
  auto address = unix_socket_address(socket_path);
  if (!address) return std::unexpected(create_failure(address.error()));

  std::filesystem::path lock_path = socket_path;
  lock_path += ".lock";
  auto lock = FileLock::open_or_errno(lock_path);
  if (!lock) return std::unexpected(create_failure(lock.error()));
  auto locked = lock->try_lock_exclusive_or_errno();
  if (!locked) return std::unexpected(create_failure(locked.error()));
  if (!*locked) return std::unexpected(create_failure(EWOULDBLOCK));

  // Bound under a name of its own and moved to the real one once it listens: a client that finds
  // the file can connect, where between bind and listen it would be refused.
  std::filesystem::path bound_path = socket_path;
  bound_path += "~";
  auto bound_address = unix_socket_address(bound_path);
  if (!bound_address) return std::unexpected(create_failure(bound_address.error()));
  for (const std::filesystem::path& stale : {socket_path, bound_path}) {
    if (auto removed = remove_stale_socket(stale); !removed) return std::unexpected(create_failure(removed.error()));
  }
  auto socket = stream_socket();
  if (!socket) return std::unexpected(create_failure(socket.error()));
  if (::bind(socket->get(), reinterpret_cast<const sockaddr*>(&*bound_address), sizeof(*bound_address)) != 0) {
    return std::unexpected(create_failure(errno));
  }
  // The folder already keeps everyone else out; the mode says the same of the file itself.
  // A file that is not a socket stays where it is, and the name is taken, as bind would say.
  if (::chmod(bound_path.c_str(), 0600) != 0 || ::listen(socket->get(), SOMAXCONN) != 0 ||
      ::renameat2(AT_FDCWD, bound_path.c_str(), AT_FDCWD, socket_path.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno == EEXIST ? EADDRINUSE : errno;
    ::unlink(bound_path.c_str());
    return std::unexpected(create_failure(error));
  }
  return LocalListener(socket_path, std::move(*lock), std::move(*socket));
}

LocalListener::~LocalListener() {
  if (socket_) ::unlink(path_.c_str());
}

std::expected<UniqueFd, int> LocalListener::accept() const {
  for (;;) {
    UniqueFd client(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client) return client;
    if (errno != EINTR) return std::unexpected(errno);
  }
}

std::expected<UniqueFd, int> connect_local_socket(const std::filesystem::path& path) {
  auto address = unix_socket_address(path);
  if (!address) return std::unexpected(address.error());
  auto socket = stream_socket();
  if (!socket) return socket;
  if (::connect(socket->get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    // An interrupted connect goes on in the background; waiting for it is the same as finishing.
    if (errno != EINTR) return std::unexpected(errno);
    pollfd wait{socket->get(), POLLOUT, 0};
    while (::poll(&wait, 1, -1) < 0) {
      if (errno != EINTR) return std::unexpected(errno);
    }
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(socket->get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return std::unexpected(errno);
    if (error != 0) return std::unexpected(error);
  }
  return socket;
}

std::expected<std::pair<UniqueFd, UniqueFd>, int> local_socket_pair(int buffer_bytes) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return std::unexpected(errno);
  std::pair<UniqueFd, UniqueFd> ends{UniqueFd(fds[0]), UniqueFd(fds[1])};
  for (int fd : fds) {
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer_bytes, sizeof buffer_bytes) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer_bytes, sizeof buffer_bytes) != 0) {
      return std::unexpected(errno);
    }
  }
  return ends;
}

std::expected<SocketPeer, int> socket_peer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::unexpected(errno);
  return SocketPeer{static_cast<std::uint32_t>(credentials.pid), static_cast<std::uint32_t>(credentials.uid)};
}

std::expected<void, SocketReadFailure> read_socket_exact(int fd, std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    auto got = receive_once(fd, out.subspan(filled), 0);
    if (!got) return std::unexpected(got.error());
    filled += *got;
  }
  return {};
}

std::expected<std::size_t, SocketReadFailure> read_socket_some(int fd, std::span<std::uint8_t> out) {
  return receive_once(fd, out, 0);
}

std::expected<std::size_t, SocketReadFailure> read_socket_ready(int fd, std::span<std::uint8_t> out) {
  auto got = receive_once(fd, out, MSG_DONTWAIT);
  if (!got && got.error().error == EAGAIN) return 0;
  return got;
}

std::expected<void, int> write_socket_all(int fd, ByteSpan bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      continue;
    }
    if (put == 0) return std::unexpected(EIO);
    if (errno != EINTR) return std::unexpected(errno);
  }
  return {};
}

std::expected<bool, int> wait_socket_readable(int fd, std::chrono::milliseconds wait) {
  pollfd ready{fd, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int count = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (count >= 0) return count > 0;
    if (errno != EINTR) return std::unexpected(errno);
  }
}

void shutdown_local_socket(int fd) { (void)::shutdown(fd, SHUT_RDWR); }

void close_local_socket(UniqueFd socket, bool disconnect) {
  if (!socket) return;
  if (disconnect) shutdown_local_socket(socket.get());
  socket.reset();
}

}  // namespace tavn
