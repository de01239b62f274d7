// SPDX-License-Identifier: Apache-2.0
#pragma once
// One member's stored bytes read from the pack file through a 64 KiB buffer and decompressed as
// zstd frames with a window of at most 2^23 bytes. Stored bytes after a frame's end start a
// further frame, so an overlong member shows up as extra output.
#include <zstd.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

class MemberStream {
 public:
  static constexpr std::size_t kInputBufferSize = 64 * 1024;
  static constexpr int kMaxWindowLog = 23;
  // What zstd's reader reports when the input ends inside a frame.
  static constexpr std::string_view kIncompleteFrameText = "incomplete frame";

  // fd is positioned at the member's first stored byte and stays the caller's.
  static Result<MemberStream> open(int fd, std::uint64_t stored_length);

  // Some decompressed bytes (at least one when out is not empty), or 0 at the clean end of the
  // input. Errors: the OS text of a failed read, zstd's error name, or "incomplete frame".
  Result<std::size_t> read(std::span<std::uint8_t> out);

  // Exactly out.size() bytes; an early clean end is "failed to fill whole buffer".
  Result<void> read_exact(std::span<std::uint8_t> out);

 private:
  struct DctxFree {
    void operator()(ZSTD_DCtx* dctx) const { ZSTD_freeDCtx(dctx); }
  };

  MemberStream(int fd, std::uint64_t stored_length, std::unique_ptr<ZSTD_DCtx, DctxFree> dctx);
  Result<void> refill();

  int fd_;
  std::uint64_t unread_;  // stored bytes not yet taken from the file
  std::unique_ptr<ZSTD_DCtx, DctxFree> dctx_;
  std::unique_ptr<std::uint8_t[]> input_;
  ZSTD_inBuffer in_{};
  bool inside_frame_ = false;
};

}  // namespace tavn
