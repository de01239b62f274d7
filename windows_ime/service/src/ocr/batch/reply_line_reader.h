// SPDX-License-Identifier: Apache-2.0
#pragma once
// The decoder's replies read one line at a time from its output pipe, through a buffer of its
// own, waiting no longer than the caller's deadline and holding no more than one line's cap.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>

#include "ime_core/platform/unique_fd.h"

namespace tavn {

// Monotonic nanoseconds; tests give a clock of their own to move past a deadline at once.
using DecoderClock = std::function<std::uint64_t()>;

inline constexpr std::size_t kReplyReadBuffer = 8192;
// A page list of thousands of pages fits many times over; past this the reply is not one.
inline constexpr std::size_t kReplyLineLimit = std::size_t{64} << 20;

struct ReplyLineFault {
  enum class Kind { ReadFailed, TimedOut, TooLong };
  Kind kind = Kind::ReadFailed;
  int os_error = 0;  // ReadFailed only
};

class ReplyLineReader {
 public:
  ReplyLineReader() = default;
  explicit ReplyLineReader(UniqueFd output) : output_(std::move(output)) {}

  // Bytes up to and including the next line feed, or up to the end of the output (empty when it
  // had ended). A line longer than kReplyLineLimit before its line feed is TooLong; no byte for
  // the clock to reach deadline is TimedOut.
  std::expected<std::string, ReplyLineFault> next_line(const DecoderClock& clock, std::uint64_t deadline);

  void close() { output_.reset(); }

 private:
  UniqueFd output_;
  std::array<char, kReplyReadBuffer> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace tavn
