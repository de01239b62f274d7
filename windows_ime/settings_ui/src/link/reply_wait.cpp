// SPDX-License-Identifier: Apache-2.0
#include "link/reply_wait.h"

#include <cstdint>
#include <span>
#include <utility>

#include "ime_core/platform/os_text.h"
#include "ipc/framing.h"
#include "platform/local_socket.h"

namespace tavn::settings_link {

namespace {

// Reads one length-prefixed frame from a socket and decodes it into a Response. read_reply_by has
// fill_by read the four-byte prefix and then the body, both against the same deadline, so a slow
// prefix leaves less time for the body. Every failure passes through frame_failure, and timed_out
// is set only where fill_by finds the deadline reached.
ReplyReadFailure frame_failure(FrameError error, bool timed_out = false) {
  return ReplyReadFailure{frame_error_text(error), timed_out};
}

ReplyReadFailure io_failure(std::string detail, bool timed_out = false) {
  return frame_failure(FrameError{FrameErrorKind::Io, std::move(detail), 0, false}, timed_out);
}

// Fills out with what comes, waiting for more only until the deadline.
std::expected<void, ReplyReadFailure> fill_by(const ConnectionSystem& system, int fd, std::span<std::uint8_t> out,
                                              std::chrono::steady_clock::time_point deadline) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    auto got = read_socket_ready(fd, out.subspan(filled));
    if (!got) {
      // An error number of 0 stands for a peer that closed the connection, so it gets a fixed text
      // instead of a system one.
      const SocketReadFailure& failure = got.error();
      return std::unexpected(io_failure(failure.error != 0 ? os_error_text(failure.error) : std::string(kPeerClosedPipe)));
    }
    filled += *got;
    // Only a read that brought nothing goes on to the clock; after any progress the next read is
    // tried at once.
    if (filled == out.size() || *got > 0) continue;
    // Rounded up, so 0.4 ms left waits 1 ms instead of counting as 0 and timing out early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - system.now());
    if (left <= std::chrono::milliseconds::zero()) return std::unexpected(io_failure(std::string(kReplyTimedOut), true));
    // A wait that ends without an error proves nothing by itself: the loop reads again, and the
    // check above decides about the deadline.
    auto ready = system.wait_readable(fd, left);
    if (!ready) return std::unexpected(io_failure(os_error_text(ready.error())));
  }
  return {};
}

}  // namespace

std::expected<Response, ReplyReadFailure> read_reply_by(const ConnectionSystem& system, int fd,
                                                        std::chrono::steady_clock::time_point deadline) {
  std::uint8_t prefix[4] = {};
  if (auto read = fill_by(system, fd, prefix, deadline); !read) return std::unexpected(std::move(read.error()));
  const auto announced = frame_payload_length(prefix);
  // The body of a frame refused by its length is never read: the connection is given up instead.
  if (!announced) return std::unexpected(frame_failure(announced.error()));
  const std::uint32_t length = *announced;
  std::string payload(length, '\0');
  auto body = std::span(reinterpret_cast<std::uint8_t*>(payload.data()), payload.size());
  if (auto read = fill_by(system, fd, body, deadline); !read) return std::unexpected(std::move(read.error()));
  auto decoded = decode_response_payload(payload);
  if (!decoded) return std::unexpected(frame_failure(std::move(decoded.error())));
  return std::move(*decoded);
}

}  // namespace tavn::settings_link
