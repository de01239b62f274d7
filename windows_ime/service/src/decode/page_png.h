#pragma once
// The PNG file of a page: 8-bit RGBA, written into memory that stops growing at the size
// recognition accepts.
#include <cstdint>
#include <span>
#include <vector>

#include "decode/image_limits.h"

namespace tavn::decode {

class BoundedPngBuffer {
 public:
  explicit BoundedPngBuffer(std::uint64_t limit = kMaxPagePngBytes) : limit_(limit) {}

  // Appends the piece unless the file would outgrow the limit; then nothing is appended, the
  // limit stays reached and the write fails.
  bool check_png_size(std::span<const std::uint8_t> piece);

  bool limit_reached() const { return limit_reached_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::uint64_t limit_;
  std::vector<std::uint8_t> bytes_;
  bool limit_reached_ = false;
};

}  // namespace tavn::decode
