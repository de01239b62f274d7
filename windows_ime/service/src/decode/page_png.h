// SPDX-License-Identifier: Apache-2.0
#pragma once
// The PNG file of a page: 8-bit RGBA, written into memory that stops growing at the size
// recognition accepts.
#include <cstdint>
#include <span>
#include <vector>

#include "decode/decode_types.h"
#include "decode/image_limits.h"

namespace tavn::decode {

class BoundedPngBuffer {
 public:
  explicit BoundedPngBuffer(std::uint64_t limit = kMaxPagePngBytes) : limit_(limit) {}

  // Appends the piece unless the file would outgrow the limit; then nothing is appended, the
  // limit stays reached and the write fails.
  bool check_png_size(std::span<const std::uint8_t> piece);

  // Room for a piece that the encoder writes in place: `wanted` bytes, or fewer when the limit
  // leaves fewer. keep_piece then keeps its first `length` bytes; refuse_piece drops it, as a
  // piece that did not fit in what the limit leaves, and the limit is reached.
  std::span<std::uint8_t> piece_room(std::size_t wanted);
  void keep_piece(std::size_t length);
  void refuse_piece();

  bool limit_reached() const { return limit_reached_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::uint64_t limit_;
  std::vector<std::uint8_t> bytes_;
  std::size_t room_start_ = 0;
  bool limit_reached_ = false;
};

// write_page_png held to a size limit of its own.
DecodeResult<PngBytes> write_page_png_within(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba,
                                             std::uint64_t limit);

}  // namespace tavn::decode
