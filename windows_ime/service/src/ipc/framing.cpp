#include "ipc/framing.h"

#include <fmt/format.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"

namespace tavn {
namespace {

constexpr std::size_t kEncodeCapacity = 128;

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

std::expected<void, FrameError> read_pipe_exact(int fd, std::span<std::uint8_t> out) {
  auto read = read_socket_exact(fd, out);
  if (read) return {};
  return std::unexpected(read_failure(read.error()));
}

std::expected<std::string, FrameError> read_frame_payload(int fd) {
  struct Unheard final : FrameProgress {
    void begun() override {}
    void whole() override {}
  } unheard;
  return read_frame_payload(fd, unheard);
}

std::expected<std::string, FrameError> read_frame_payload(int fd, FrameProgress& progress) {
  // The wait for a frame's first bytes has no end of its own. The rest is taken without waiting
  // when it is all there, which is how frames come, so only a frame that is not is told of.
  bool begun = false;
  auto read_rest = [&](std::span<std::uint8_t> rest) -> std::expected<void, FrameError> {
    if (rest.empty()) return {};
    if (!begun) {
      begun = true;
      progress.begun();
    }
    return read_pipe_exact(fd, rest);
  };
  std::uint8_t prefix[4];
  auto first = read_socket_some(fd, prefix);
  if (!first) return std::unexpected(read_failure(first.error()));
  if (auto read = read_rest(std::span(prefix).subspan(*first)); !read) return std::unexpected(std::move(read.error()));
  const std::uint32_t length = static_cast<std::uint32_t>(prefix[0]) | (static_cast<std::uint32_t>(prefix[1]) << 8) |
                               (static_cast<std::uint32_t>(prefix[2]) << 16) |
                               (static_cast<std::uint32_t>(prefix[3]) << 24);
  if (length == 0) return std::unexpected(FrameError{FrameErrorKind::Empty, {}, 0, false});
  if (length > kFrameLimit) return std::unexpected(FrameError{FrameErrorKind::TooLarge, {}, length, false});
  std::string payload(length, '\0');
  auto bytes = std::span(reinterpret_cast<std::uint8_t*>(payload.data()), payload.size());
  std::size_t ready = 0;
  if (!begun) {
    auto got = read_socket_ready(fd, bytes);
    if (!got) return std::unexpected(read_failure(got.error()));
    ready = *got;
  }
  if (auto read = read_rest(bytes.subspan(ready)); !read) return std::unexpected(std::move(read.error()));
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
