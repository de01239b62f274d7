// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/reply_line_reader.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "ime_core/platform/fd_io.h"
#include "platform/pipe_wait.h"

namespace tavn {
namespace {

// How long one wait on the pipe lasts before the clock is asked again: short, so that a clock
// that jumps ahead is noticed soon.
constexpr std::uint64_t kWaitSliceNanos = 250'000'000;

}  // namespace

std::expected<std::string, ReplyLineFault> ReplyLineReader::next_line(const DecoderClock& clock,
                                                                      std::uint64_t deadline) {
  std::string line;
  for (;;) {
    // Bytes left over from the previous call are used up before the pipe is touched, so several
    // replies that arrive in one read come out one call at a time.
    const char* from = buffer_.data() + start_;
    const char* to = buffer_.data() + end_;
    const char* feed = std::find(from, to, '\n');
    const bool whole = feed != to;
    const char* stop = whole ? feed + 1 : to;
    line.append(from, stop);
    start_ += static_cast<std::size_t>(stop - from);
    // The line feed is not counted, so a line of exactly kReplyLineLimit bytes plus its line feed
    // still passes.
    const std::size_t content = whole ? line.size() - 1 : line.size();
    if (content > kReplyLineLimit) return std::unexpected(ReplyLineFault{ReplyLineFault::Kind::TooLong});
    if (whole) return line;

    // All buffered bytes have moved into line, so the next read may fill the buffer from its
    // front.
    start_ = end_ = 0;
    const std::uint64_t now = clock();
    // The comparison keeps the unsigned subtraction from wrapping. Past the deadline the wait is
    // 0, so bytes already in the pipe are still taken.
    const std::uint64_t slice = now >= deadline ? 0 : std::min(deadline - now, kWaitSliceNanos);
    const auto ready = wait_readable(output_.get(), std::chrono::milliseconds(slice / 1'000'000));
    if (!ready) return std::unexpected(ReplyLineFault{ReplyLineFault::Kind::ReadFailed, ready.error()});
    if (!*ready) {
      if (clock() >= deadline) return std::unexpected(ReplyLineFault{ReplyLineFault::Kind::TimedOut});
      continue;
    }
    const auto got = read_some_or_errno(
        output_.get(), std::span(reinterpret_cast<std::uint8_t*>(buffer_.data()), buffer_.size()));
    if (!got) return std::unexpected(ReplyLineFault{ReplyLineFault::Kind::ReadFailed, got.error()});
    // End of output: what has gathered is returned without a line feed, which is how a caller can
    // tell a cut-off line from a whole one.
    if (*got == 0) return line;
    end_ = *got;
  }
}

}  // namespace tavn
