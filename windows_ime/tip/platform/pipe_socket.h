// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's end of the service's socket: a connect that never blocks (a full backlog is
// "busy", a missing or dead socket "no pipe"), the peer the kernel saw, and transfers that move
// what they can now, with waits bounded by the caller.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "ime_core/platform/unique_fd.h"

namespace tavn::tip {

enum class PipeOpenError {
  NoPipe,  // nothing listens at the path
  Busy,    // the listener's backlog is full
  Failed,  // anything else (errno in the failure)
};

struct PipeOpenFailure {
  PipeOpenError kind = PipeOpenError::Failed;
  int error = 0;
};

// A connected socket in non-blocking mode, close-on-exec.
std::expected<UniqueFd, PipeOpenFailure> open_pipe_socket(const std::string& path);

struct PipePeer {
  std::uint32_t pid = 0;
  std::uint32_t uid = 0;
};
std::optional<PipePeer> pipe_peer(int fd);
// The user this process runs as.
std::uint32_t pipe_own_uid();

enum class PipeDirection { Read, Write };

// Moves what can be moved now: the bytes moved (0 for a read: the peer closed), or the errno
// (EAGAIN: nothing can move yet). A write never raises SIGPIPE.
std::expected<std::size_t, int> pipe_transfer_some(int fd, PipeDirection direction, std::span<std::uint8_t> bytes);

// Waits at most ms for the socket to be able to move bytes that way (or to have failed, which the
// next transfer reports): false when the time ran out.
bool pipe_wait(int fd, PipeDirection direction, std::uint32_t ms);

// A process held by a handle of its own, so a reused process id is never taken for it.
class WatchedProcess {
 public:
  static std::optional<WatchedProcess> open(std::uint32_t pid);
  // Whether it still runs, asked without waiting.
  bool running() const;

 private:
  explicit WatchedProcess(UniqueFd handle) : handle_(std::move(handle)) {}
  UniqueFd handle_;
};

}  // namespace tavn::tip
