// SPDX-License-Identifier: Apache-2.0
#include "decode/exif_orientation.h"

#include <algorithm>
#include <array>

namespace tavn::decode {
namespace {

// Finds the orientation in an Exif block by walking the first directory of its TIFF structure.
// exif_orientation settles the byte order from the header, then reads every later number through
// ExifBytes, which returns none instead of reading past the end.
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

class ExifBytes {
 public:
  ExifBytes(std::span<const std::uint8_t> bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

  std::optional<std::uint16_t> u16(std::uint64_t at) const {
    // The first test keeps the subtraction from wrapping when the offset lies beyond the block.
    if (at > bytes_.size() || bytes_.size() - at < 2) return std::nullopt;
    const std::uint16_t a = bytes_[at], b = bytes_[at + 1];
    // The bytes 01 12 read as 0x0112 in big-endian order and as 0x1201 in little-endian.
    return static_cast<std::uint16_t>(big_endian_ ? (a << 8) | b : (b << 8) | a);
  }
  std::optional<std::uint32_t> u32(std::uint64_t at) const {
    const auto first = u16(at), second = u16(at + 2);
    if (!first || !second) return std::nullopt;
    return big_endian_ ? (std::uint32_t{*first} << 16) | *second : (std::uint32_t{*second} << 16) | *first;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool big_endian_;
};

}  // namespace

std::optional<std::uint8_t> exif_orientation(std::span<const std::uint8_t> exif) {
  static constexpr std::array<std::uint8_t, 6> kPrefix = {'E', 'x', 'i', 'f', 0, 0};
  if (exif.size() >= kPrefix.size() && std::equal(kPrefix.begin(), kPrefix.end(), exif.begin())) {
    // TIFF offsets count from the byte-order mark, so the prefix must go before any is used.
    exif = exif.subspan(kPrefix.size());
  }
  if (exif.size() < 8) return std::nullopt;
  bool big_endian = false;
  if (exif[0] == 'M' && exif[1] == 'M') {
    big_endian = true;
  } else if (!(exif[0] == 'I' && exif[1] == 'I')) {
    return std::nullopt;
  }
  const ExifBytes bytes(exif, big_endian);
  if (bytes.u16(2) != 42) return std::nullopt;
  const auto ifd = bytes.u32(4);
  if (!ifd) return std::nullopt;
  const auto count = bytes.u16(*ifd);
  if (!count) return std::nullopt;
  for (std::uint32_t i = 0; i < *count; ++i) {
    // Entries are 12 bytes long after a 2-byte count: with the directory at 8, they start at 10,
    // 22, 34. The sum is 64-bit so that an offset near 2^32 cannot wrap back into the block.
    const std::uint64_t entry = std::uint64_t{*ifd} + 2 + std::uint64_t{i} * 12;
    const auto tag = bytes.u16(entry), type = bytes.u16(entry + 2);
    const auto values = bytes.u32(entry + 4);
    // A single short sits in the first two of the four value bytes in either byte order.
    const auto value = bytes.u16(entry + 8);
    // An entry cut off by the end of the block ends the search.
    if (!tag || !type || !values || !value) return std::nullopt;
    if (*tag != kOrientationTag) continue;
    if (*type != kShortType || *values != 1 || *value < 1 || *value > 8) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
  }
  return std::nullopt;
}

}  // namespace tavn::decode
