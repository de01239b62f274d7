// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-user stream socket the service's clients reach it through, in the user's private
// runtime folder. One server per socket name: a lock on "<socket>.lock" is held for the server's
// whole life, so a second server fails instead of taking the name over, and the socket file that a
// crashed server left behind is removed under that lock before the name is bound again.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "ime_core/base/bytes.h"
#include "ime_core/platform/file_lock.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn {

// Who is at the other end, as the kernel saw it when the peer connected.
struct SocketPeer {
  std::uint32_t pid = 0;
  std::uint32_t uid = 0;
};

enum class ListenStage {
  Folder,  // the socket's folder is not a folder of this user closed to everyone else
  Create,  // the lock, the socket file or the listening socket could not be had
};

struct ListenFailure {
  ListenStage stage = ListenStage::Create;
  std::string text;  // "<strerror> (os error <n>)", the folder's name first for Folder
};

class LocalListener {
 public:
  // Checks the folder, takes the lock without waiting (held by another server: EWOULDBLOCK),
  // removes a stale socket file, binds the name with mode 0600 and listens.
  static std::expected<LocalListener, ListenFailure> open(const std::filesystem::path& socket_path);

  LocalListener(LocalListener&&) noexcept = default;
  LocalListener& operator=(LocalListener&&) noexcept = delete;
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;
  // Removes the socket file while the lock is still held, so that no later server's file goes.
  ~LocalListener();

  // Waits for the next client; the connection is close-on-exec. The error is the errno.
  std::expected<UniqueFd, int> accept() const;

 private:
  LocalListener(std::filesystem::path path, FileLock lock, UniqueFd socket)
      : path_(std::move(path)), lock_(std::move(lock)), socket_(std::move(socket)) {}

  std::filesystem::path path_;
  FileLock lock_;
  UniqueFd socket_;
};

// A client's connection to the socket at path. The error is the errno.
std::expected<UniqueFd, int> connect_local_socket(const std::filesystem::path& path);

// Two connected ends, close-on-exec, each buffering at least buffer_bytes, for readers of frames
// fed from memory (the fuzz target). The error is the errno.
std::expected<std::pair<UniqueFd, UniqueFd>, int> local_socket_pair(int buffer_bytes);

// The connected peer's process and user. The error is the errno.
std::expected<SocketPeer, int> socket_peer(int fd);

// The failure of a read that must fill its buffer.
struct SocketReadFailure {
  bool end_of_stream = false;  // the peer closed its end (orderly or by a reset)
  int error = 0;               // otherwise the errno
};

// Reads until out is full.
std::expected<void, SocketReadFailure> read_socket_exact(int fd, std::span<std::uint8_t> out);

// Reads what has come, at least one byte, waiting as long as nothing has; never more than out holds.
std::expected<std::size_t, SocketReadFailure> read_socket_some(int fd, std::span<std::uint8_t> out);

// Reads what has come without waiting: 0 when nothing has yet.
std::expected<std::size_t, SocketReadFailure> read_socket_ready(int fd, std::span<std::uint8_t> out);

// Writes all of bytes; a closed peer is an error (EPIPE or ECONNRESET), never a SIGPIPE.
std::expected<void, int> write_socket_all(int fd, ByteSpan bytes);

// Whether something can be read (data or the end of the stream) within wait.
std::expected<bool, int> wait_socket_readable(int fd, std::chrono::milliseconds wait);

// Shuts both directions: the peer sees the end, and a thread of ours reading or writing the socket
// returns at once (an end of stream, a closed peer). The descriptor stays open for its owner.
void shutdown_local_socket(int fd);

// disconnect: both directions are shut down first, so the peer sees the end even while another
// copy of the descriptor stays open (a child process that inherited it).
void close_local_socket(UniqueFd socket, bool disconnect);

}  // namespace tavn
