// SPDX-License-Identifier: Apache-2.0
#include "control/png_row_unfilter.h"

#include <cstdlib>
#include <cstring>

namespace tavn::settings_control {
namespace {

enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

inline std::uint8_t paeth(int left, int above, int above_left) {
  const int p = left + above - above_left;
  const int to_left = std::abs(p - left);
  const int to_above = std::abs(p - above);
  const int to_above_left = std::abs(p - above_left);
  if (to_left <= to_above && to_left <= to_above_left) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(to_above <= to_above_left ? above : above_left);
}

// The four bytes of a pixel in one word, added or averaged byte by byte without carries
// crossing bytes: a whole pixel a step instead of a byte.
inline std::uint32_t load_pixel(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}
inline void store_pixel(std::uint8_t* p, std::uint32_t word) { std::memcpy(p, &word, 4); }
inline std::uint32_t add_bytes(std::uint32_t x, std::uint32_t y) {
  return ((x & 0x7F7F7F7FU) + (y & 0x7F7F7F7FU)) ^ ((x ^ y) & 0x80808080U);
}
inline std::uint32_t floor_average_bytes(std::uint32_t x, std::uint32_t y) {
  return (x & y) + (((x ^ y) & 0xFEFEFEFEU) >> 1);
}

// Sub and Average over four-byte pixels.
void undo_four_byte_pixels(std::uint8_t filter, std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                           std::size_t length) {
  std::uint32_t left = 0;
  for (std::size_t i = 0; i + 4 <= length; i += 4) {
    const std::uint32_t predicted = filter == kSub ? left : floor_average_bytes(left, load_pixel(above + i));
    left = add_bytes(load_pixel(row + i), predicted);
    store_pixel(row + i, left);
  }
}

// The first pixel has no left neighbour (taken as 0); each later byte depends on the one a
// pixel before it, so the bytes of one pixel are independent of each other.
template <std::size_t kBpp>
void undo_left_dependent(std::uint8_t filter, std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                         std::size_t length) {
  const std::size_t first = length < kBpp ? length : kBpp;
  // Three-byte pixels gain nothing from words: they take as long to put together.
  if constexpr (kBpp == 4) {
    if (filter != kPaeth && length % 4 == 0) return undo_four_byte_pixels(filter, row, above, length);
  }
  if (filter == kSub) {
    for (std::size_t i = kBpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - kBpp]);
  } else if (filter == kAverage) {
    for (std::size_t i = 0; i < first; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (above[i] >> 1));
    for (std::size_t i = kBpp; i < length; ++i) {
      row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - kBpp] + above[i]) >> 1));
    }
  } else {
    for (std::size_t i = 0; i < first; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
    for (std::size_t i = kBpp; i < length; ++i) {
      row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - kBpp], above[i], above[i - kBpp]));
    }
  }
}

bool undo_left_dependent(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                         std::size_t bytes_per_pixel) {
  switch (bytes_per_pixel) {
    case 1: return undo_left_dependent<1>(filter, row, above, length), true;
    case 2: return undo_left_dependent<2>(filter, row, above, length), true;
    case 3: return undo_left_dependent<3>(filter, row, above, length), true;
    case 4: return undo_left_dependent<4>(filter, row, above, length), true;
    default: return false;
  }
}

}  // namespace

bool unfilter_png_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                      std::size_t bytes_per_pixel) {
  switch (filter) {
    case kNone:
      return true;
    case kUp:
      for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
      return true;
    case kSub:
    case kAverage:
    case kPaeth:
      return undo_left_dependent(filter, row, above, length, bytes_per_pixel);
    default:
      return false;
  }
}

}  // namespace tavn::settings_control
