// SPDX-License-Identifier: Apache-2.0
#pragma once
// Frames of the service's socket, both ways: a 4-byte little-endian payload length L, 1 to
// 1048576, then L bytes of UTF-8 JSON. The service and every client read and write them here.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "ipc/messages.h"

namespace tavn {

inline constexpr std::uint32_t kFrameLimit = 1048576;
inline constexpr std::string_view kPeerClosedPipe = "对端已关闭管道";

enum class FrameErrorKind { Io, TooLarge, Empty, Json };

struct FrameError {
  FrameErrorKind kind = FrameErrorKind::Io;
  std::string detail;        // Io: the system's text; Json: the decoder's words
  std::uint64_t length = 0;  // TooLarge: the length met
  bool end_of_stream = false;  // Io: the peer closed its end, which is no fault of the frame
};

// "管道 IO 失败：…", "帧长 … 超出上限 1048576", "收到空帧（长度域为 0）" or "JSON 解析失败：…".
std::string frame_error_text(const FrameError& error);

// The payload length a frame's prefix announces; 0 and lengths over the limit are refused, so
// that no payload byte of such a frame is read.
std::expected<std::uint32_t, FrameError> frame_payload_length(std::span<const std::uint8_t, 4> prefix);

// A reply frame's payload decoded; one that is no reply is the Json kind with the reader's words.
std::expected<Response, FrameError> decode_response_payload(std::string_view payload);

// Reads until out is full.
std::expected<void, FrameError> read_pipe_exact(int fd, std::span<std::uint8_t> out);

// One frame's payload, read into one allocation of its announced length. A length of 0 or over
// the limit is refused before any payload byte is read.
std::expected<std::string, FrameError> read_frame_payload(int fd);

// What a reader hears of a frame that does not come at once: that it has begun (some of its bytes
// are read, the rest not there yet) and then that it is whole. A frame that is all there when its
// first bytes are read is never told of.
class FrameProgress {
 public:
  virtual void begun() = 0;
  virtual void whole() = 0;

 protected:
  ~FrameProgress() = default;
};

// read_frame_payload, telling progress of a frame that keeps the reader waiting part way through.
std::expected<std::string, FrameError> read_frame_payload(int fd, FrameProgress& progress);

// Reads the frames of one stream as read_frame_payload does, but its wait for a frame takes all
// that has come, up to a few kilobytes: a small frame then comes in one read instead of two, and
// on a thread just woken each read costs tens of microseconds. What comes past a frame is the
// start of the next, kept for it; so all reads of the stream go through one reader.
class FrameReader {
 public:
  explicit FrameReader(int fd, bool read_ahead = true) : fd_(fd), read_ahead_(read_ahead) {}
  std::expected<std::string, FrameError> next(FrameProgress& progress);
  std::expected<std::string, FrameError> next();
  // Bytes read past the last frame.
  std::size_t kept() const { return kept_.size(); }

 private:
  int fd_;
  bool read_ahead_;
  std::string kept_;
};

// The response in one frame, written at once; over the limit nothing is written.
std::expected<void, FrameError> write_frame(int fd, const Response& response);
// The same for a payload already encoded.
std::expected<void, FrameError> write_frame_payload(int fd, std::string_view payload);

// Writes bytes as they are, framed or not.
std::expected<void, FrameError> write_pipe_bytes(int fd, std::string_view bytes);

// The 4 length bytes of a payload of length bytes.
std::string frame_length_prefix(std::uint32_t length);

}  // namespace tavn
