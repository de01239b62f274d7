// SPDX-License-Identifier: Apache-2.0
#include "member_stream.h"

#include <zstd_errors.h>

#include <algorithm>

#include "ime_core/pack/pack.h"
#include "ime_core/platform/fd_io.h"

namespace tavn {

Result<MemberStream> MemberStream::open(int fd, std::uint64_t stored_length) {
  std::unique_ptr<ZSTD_DCtx, DctxFree> dctx(ZSTD_createDCtx());
  if (!dctx) return fail(ZSTD_getErrorString(ZSTD_error_memory_allocation));
  std::size_t set = ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, kMaxWindowLog);
  if (ZSTD_isError(set)) return fail(ZSTD_getErrorName(set));
  return MemberStream(fd, stored_length, std::move(dctx));
}

MemberStream::MemberStream(int fd, std::uint64_t stored_length, std::unique_ptr<ZSTD_DCtx, DctxFree> dctx)
    : fd_(fd),
      unread_(stored_length),
      dctx_(std::move(dctx)),
      input_(std::make_unique_for_overwrite<std::uint8_t[]>(kInputBufferSize)) {
  in_ = {input_.get(), 0, 0};
}

Result<void> MemberStream::refill() {
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kInputBufferSize, unread_));
  Result<std::size_t> got = read_some(fd_, {input_.get(), want});
  if (!got) return fail(std::move(got.error()));
  // A file that shrank since it was measured simply ends the input here.
  unread_ = *got == 0 ? 0 : unread_ - *got;
  in_ = {input_.get(), *got, 0};
  return {};
}

Result<std::size_t> MemberStream::read(std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  for (;;) {
    if (in_.pos == in_.size && unread_ > 0) {
      if (auto filled = refill(); !filled) return fail(std::move(filled.error()));
    }
    const bool input_left = in_.pos < in_.size;
    // Between frames with nothing left to read is the clean end; inside a frame zstd may still
    // hold output to flush, so it is asked once more before the frame counts as cut short.
    if (!input_left && !inside_frame_) return 0;
    ZSTD_outBuffer out_buffer{out.data(), out.size(), 0};
    std::size_t hint = ZSTD_decompressStream(dctx_.get(), &out_buffer, &in_);
    if (ZSTD_isError(hint)) return fail(ZSTD_getErrorName(hint));
    // 0 means the frame is complete and flushed; anything else means more of it is to come.
    inside_frame_ = hint != 0;
    if (out_buffer.pos > 0) return out_buffer.pos;
    if (!input_left && inside_frame_) return fail(std::string(kIncompleteFrameText));
  }
}

Result<void> MemberStream::read_exact(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    auto got = read(out.subspan(done));
    if (!got) return fail(std::move(got.error()));
    if (*got == 0) return fail(std::string(kEndOfDataText));
    done += *got;
  }
  return {};
}

}  // namespace tavn
