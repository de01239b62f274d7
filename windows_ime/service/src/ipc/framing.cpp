// SPDX-License-Identifier: Apache-2.0
#include "ipc/framing.h"

#include <fmt/format.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"

namespace tavn {
namespace {

constexpr std::size_t kEncodeCapacity = 128;
// Room for the frames a key sends, with their prefixes.
constexpr std::size_t kReadAhead = 4096;

FrameError io_error(std::string detail) { return FrameError{FrameErrorKind::Io, std::move(detail), 0, false}; }

FrameError read_failure(const SocketReadFailure& failure) {
  FrameError error = io_error(failure.error != 0 ? os_error_text(failure.error) : std::string("end of stream"));
  error.end_of_stream = failure.end_of_stream;
  return error;
}

void put_length(std::string& out, std::size_t at, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

// out holds the 4 bytes of room for the length and the payload after them.
std::expected<void, FrameError> write_prefixed(int fd, std::string& out) {
  const std::size_t payload = out.size() - 4;
  if (payload > kFrameLimit) return std::unexpected(FrameError{FrameErrorKind::TooLarge, {}, payload, false});
  put_length(out, 0, static_cast<std::uint32_t>(payload));
  return write_pipe_bytes(fd, out);
}

}  // namespace

std::string frame_error_text(const FrameError& error) {
  switch (error.kind) {
    case FrameErrorKind::Io: return fmt::format("管道 IO 失败：{}", error.detail);
    case FrameErrorKind::TooLarge: return fmt::format("帧长 {} 超出上限 {}", error.length, kFrameLimit);
    case FrameErrorKind::Empty: return "收到空帧（长度域为 0）";
    case FrameErrorKind::Json: return fmt::format("JSON 解析失败：{}", error.detail);
  }
  return {};
}

std::expected<std::uint32_t, FrameError> frame_payload_length(std::span<const std::uint8_t, 4> prefix) {
  const std::uint32_t length = static_cast<std::uint32_t>(prefix[0]) | (static_cast<std::uint32_t>(prefix[1]) << 8) |
                               (static_cast<std::uint32_t>(prefix[2]) << 16) |
                               (static_cast<std::uint32_t>(prefix[3]) << 24);
  if (length == 0) return std::unexpected(FrameError{FrameErrorKind::Empty, {}, 0, false});
  if (length > kFrameLimit) return std::unexpected(FrameError{FrameErrorKind::TooLarge, {}, length, false});
  return length;
}

std::expected<Response, FrameError> decode_response_payload(std::string_view payload) {
  Result<Response> response = decode_response(payload);
  if (!response) return std::unexpected(FrameError{FrameErrorKind::Json, std::move(response.error()), 0, false});
  return std::move(*response);
}

std::expected<void, FrameError> read_pipe_exact(int fd, std::span<std::uint8_t> out) {
  auto read = read_socket_exact(fd, out);
  if (read) return {};
  return std::unexpected(read_failure(read.error()));
}

std::expected<std::string, FrameError> read_frame_payload(int fd) { return FrameReader(fd, false).next(); }

std::expected<std::string, FrameError> read_frame_payload(int fd, FrameProgress& progress) {
  return FrameReader(fd, false).next(progress);
}

std::expected<std::string, FrameError> FrameReader::next() {
  struct Unheard final : FrameProgress {
    void begun() override {}
    void whole() override {}
  } unheard;
  return next(unheard);
}

std::expected<std::string, FrameError> FrameReader::next(FrameProgress& progress) {
  // The wait for a frame's first bytes has no end of its own. The rest is taken without waiting
  // when it is all there, which is how frames come, so only a frame that is not is told of.
  bool begun = false;
  auto append = [this](std::span<const std::uint8_t> bytes) {
    kept_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  if (kept_.empty()) {
    std::uint8_t first[kReadAhead];
    auto got = read_socket_some(fd_, std::span(first, read_ahead_ ? kReadAhead : 4));
    if (!got) return std::unexpected(read_failure(got.error()));
    append(std::span(first, *got));
  }
  if (kept_.size() < 4) {
    std::uint8_t rest[4];
    const auto missing = std::span(rest, 4 - kept_.size());
    auto got = read_socket_ready(fd_, missing);
    if (!got) return std::unexpected(read_failure(got.error()));
    if (*got < missing.size()) {
      begun = true;
      progress.begun();
      if (auto read = read_pipe_exact(fd_, missing.subspan(*got)); !read) return std::unexpected(std::move(read.error()));
    }
    append(missing);
  }
  const auto announced =
      frame_payload_length(std::span<const std::uint8_t, 4>(reinterpret_cast<const std::uint8_t*>(kept_.data()), 4));
  if (!announced) return std::unexpected(announced.error());
  const std::uint32_t length = *announced;
  // One allocation of the announced length; only what this frame lacks is read into it.
  const std::size_t had = std::min<std::size_t>(length, kept_.size() - 4);
  std::string payload(length, '\0');
  kept_.copy(payload.data(), had, 4);
  kept_.erase(0, 4 + had);
  auto bytes = std::span(reinterpret_cast<std::uint8_t*>(payload.data()), payload.size()).subspan(had);
  std::size_t ready = 0;
  if (!begun && !bytes.empty()) {
    auto got = read_socket_ready(fd_, bytes);
    if (!got) return std::unexpected(read_failure(got.error()));
    ready = *got;
    if (ready < bytes.size()) {
      begun = true;
      progress.begun();
    }
  }
  if (auto read = read_pipe_exact(fd_, bytes.subspan(ready)); !read) return std::unexpected(std::move(read.error()));
  if (begun) progress.whole();
  return payload;
}

std::expected<void, FrameError> write_frame(int fd, const Response& response) {
  std::string out;
  out.reserve(kEncodeCapacity);
  out.resize(4);
  encode_response(response, out);
  return write_prefixed(fd, out);
}

std::expected<void, FrameError> write_frame_payload(int fd, std::string_view payload) {
  std::string out;
  out.reserve(4 + payload.size());
  out.resize(4);
  out += payload;
  return write_prefixed(fd, out);
}

std::expected<void, FrameError> write_pipe_bytes(int fd, std::string_view bytes) {
  auto written = write_socket_all(fd, ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (written) return {};
  const int error = written.error();
  if (error == EPIPE || error == ECONNRESET) return std::unexpected(io_error(std::string(kPeerClosedPipe)));
  return std::unexpected(io_error(os_error_text(error)));
}

std::string frame_length_prefix(std::uint32_t length) {
  std::string prefix(4, '\0');
  put_length(prefix, 0, length);
  return prefix;
}

}  // namespace tavn
