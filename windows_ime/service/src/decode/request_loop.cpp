// SPDX-License-Identifier: Apache-2.0
#include "decode/request_loop.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decode/reply_text.h"
#include "decode/request_handling.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn::decode {
namespace {

// Reads lines of any length: bytes read past a line feed stay for the next line.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its LF (and a CR before it), its read failure, or nothing at the end.
  std::optional<RequestLine> next() {
    for (;;) {
      const std::size_t feed = pending_.find('\n', scanned_);
      if (feed != std::string::npos) return take(feed, feed + 1);
      scanned_ = pending_.size();
      if (ended_) {
        if (pending_.empty()) return std::nullopt;
        return take(pending_.size(), pending_.size());
      }
      char buffer[65536];
      std::expected<std::size_t, int> got =
          read_some_or_errno(fd_, std::span(reinterpret_cast<std::uint8_t*>(buffer), sizeof buffer));
      if (!got) return RequestLine(std::unexpected(os_error_text(got.error())));
      if (*got == 0) {
        ended_ = true;
      } else {
        pending_.append(buffer, *got);
      }
    }
  }

 private:
  RequestLine take(std::size_t line_end, std::size_t consumed) {
    std::string line = pending_.substr(0, line_end);
    pending_.erase(0, consumed);
    scanned_ = 0;
    if (consumed > line_end && !line.empty() && line.back() == '\r') line.pop_back();
    if (!is_valid_utf8(line)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return line;
  }

  int fd_;
  std::string pending_;
  std::size_t scanned_ = 0;
  bool ended_ = false;
};

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

void write_fatal_line(int output_fd, const std::string& text) {
  // The parent may be gone as well: there is no one left to tell when this fails.
  (void)write_all_or_errno(output_fd, bytes_of(decode_reply_json(error_reply(text)) + "\n"));
}

int run_decode_loop(int input_fd, int output_fd, const std::filesystem::path& fonts_dir) {
  LineReader reader(input_fd);
  std::optional<InspectState> state;
  static const std::string kLineFeed = "\n";
  while (std::optional<RequestLine> line = reader.next()) {
    DecodeResult<DecodeReply> handled = handle_decode_request(*line, state, fonts_dir);
    const DecodeReply reply = handled ? std::move(*handled) : error_reply(std::move(handled.error()));
    // Writes go straight to the descriptor: the line is with the parent once they return.
    if (std::expected<void, int> written = write_all_or_errno(output_fd, bytes_of(decode_reply_json(reply))); !written) {
      state.reset();
      write_fatal_line(output_fd, "文件解码响应无效：" + os_error_text(written.error()));
      return 1;
    }
    if (std::expected<void, int> written = write_all_or_errno(output_fd, bytes_of(kLineFeed)); !written) {
      state.reset();
      write_fatal_line(output_fd, "文件处理失败：" + os_error_text(written.error()));
      return 1;
    }
  }
  return 0;
}

}  // namespace tavn::decode
