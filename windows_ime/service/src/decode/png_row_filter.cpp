// SPDX-License-Identifier: Apache-2.0
// Rows are filtered from the bottom up and each row from the right in short segments: row y's
// output lies y + 1 bytes after its own pixels, so it only ever covers pixels already filtered,
// and never row y − 1, which its own turn still needs unfiltered. One small scratch segment is all
// the extra memory, whatever the page's width.
#include "decode/png_row_filter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tavn::decode {
namespace {

constexpr std::size_t kPixelBytes = 4;
constexpr std::size_t kSegmentBytes = 16384;
enum FilterType : std::uint8_t { kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// The byte read as a signed number, in absolute value.
inline std::uint32_t signed_magnitude(std::uint8_t value) { return value < 128 ? value : 256u - value; }

inline std::uint8_t paeth(std::int16_t left, std::int16_t above, std::int16_t above_left) {
  const std::int16_t to_left = static_cast<std::int16_t>(above > above_left ? above - above_left : above_left - above);
  const std::int16_t to_above = static_cast<std::int16_t>(left > above_left ? left - above_left : above_left - left);
  const std::int16_t sum = static_cast<std::int16_t>(left + above - 2 * above_left);
  const std::int16_t to_corner = static_cast<std::int16_t>(sum < 0 ? -sum : sum);
  if (to_left <= to_above && to_left <= to_corner) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(to_above <= to_corner ? above : above_left);
}

inline std::uint8_t filtered_byte(FilterType type, std::uint8_t x, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  switch (type) {
    case kSub: return static_cast<std::uint8_t>(x - a);
    case kUp: return static_cast<std::uint8_t>(x - b);
    case kAverage: return static_cast<std::uint8_t>(x - ((a + b) >> 1));
    case kPaeth: break;
  }
  return static_cast<std::uint8_t>(x - paeth(a, b, c));
}

// A stretch of one row: its bytes, the bytes above them, and the bytes a pixel back from each
// (zeros for the first pixel). Plain pointers, so the loops keep them in registers.
struct RowStretch {
  const std::uint8_t* __restrict row;
  const std::uint8_t* __restrict above;
  const std::uint8_t* __restrict left;
  const std::uint8_t* __restrict above_left;
  std::size_t count;

  RowStretch from(std::size_t start, std::size_t length) const {
    return {row + start, above + start, left + start, above_left + start, length};
  }
};

// The sums of magnitudes under the four filters; `count` is small enough for 32-bit sums.
void add_filter_sums(const RowStretch& s, std::array<std::uint64_t, 4>& sums) {
  std::uint32_t sub = 0, up = 0, average = 0, by_paeth = 0;
  for (std::size_t i = 0; i < s.count; ++i) {
    const std::uint8_t x = s.row[i], a = s.left[i], b = s.above[i], c = s.above_left[i];
    sub += signed_magnitude(filtered_byte(kSub, x, a, b, c));
    up += signed_magnitude(filtered_byte(kUp, x, a, b, c));
    average += signed_magnitude(filtered_byte(kAverage, x, a, b, c));
    by_paeth += signed_magnitude(filtered_byte(kPaeth, x, a, b, c));
  }
  sums[0] += sub;
  sums[1] += up;
  sums[2] += average;
  sums[3] += by_paeth;
}

template <FilterType type>
void write_filtered(const RowStretch& s, std::uint8_t* __restrict out) {
  for (std::size_t i = 0; i < s.count; ++i) out[i] = filtered_byte(type, s.row[i], s.left[i], s.above[i], s.above_left[i]);
}

void write_filtered(FilterType type, const RowStretch& s, std::uint8_t* out) {
  switch (type) {
    case kSub: return write_filtered<kSub>(s, out);
    case kUp: return write_filtered<kUp>(s, out);
    case kAverage: return write_filtered<kAverage>(s, out);
    case kPaeth: return write_filtered<kPaeth>(s, out);
  }
}

// The row's pixels as a first pixel and the rest, each a stretch whose bytes a pixel back exist.
struct RowParts {
  RowStretch first;
  RowStretch rest;
};

RowParts row_parts(const std::uint8_t* row, const std::uint8_t* above, std::size_t stride) {
  static constexpr std::uint8_t kNoPixel[kPixelBytes] = {};
  const std::size_t first = stride < kPixelBytes ? stride : kPixelBytes;
  RowParts parts{{row, above, kNoPixel, kNoPixel, first}, {}};
  if (stride > first) {
    parts.rest = {row + first, above + first, row, above, stride - first};
  }
  return parts;
}

FilterType choose_filter(const RowParts& parts) {
  std::array<std::uint64_t, 4> sums{};
  add_filter_sums(parts.first, sums);
  for (std::size_t start = 0; start < parts.rest.count; start += kSegmentBytes) {
    add_filter_sums(parts.rest.from(start, std::min(kSegmentBytes, parts.rest.count - start)), sums);
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < sums.size(); ++k) {
    if (sums[k] < sums[best]) best = k;
  }
  return static_cast<FilterType>(kSub + best);
}

}  // namespace

std::vector<std::uint8_t> page_rgba_buffer(std::size_t width, std::size_t height) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(width * height * kPixelBytes + height);
  pixels.resize(width * height * kPixelBytes);
  return pixels;
}

void filter_rgba_rows_in_place(std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height) {
  const std::size_t stride = std::size_t{width} * kPixelBytes;
  pixels.resize(stride * height + height);
  const std::vector<std::uint8_t> no_row_above(stride, 0);
  std::array<std::uint8_t, kSegmentBytes> scratch;
  for (std::size_t y = height; y-- > 0;) {
    const std::uint8_t* row = pixels.data() + y * stride;
    const RowParts parts = row_parts(row, y > 0 ? row - stride : no_row_above.data(), stride);
    const FilterType type = choose_filter(parts);
    std::uint8_t* out = pixels.data() + y * (stride + 1) + 1 + parts.first.count;
    for (std::size_t end = parts.rest.count; end > 0;) {
      const std::size_t start = end > kSegmentBytes ? end - kSegmentBytes : 0;
      write_filtered(type, parts.rest.from(start, end - start), scratch.data());
      std::memcpy(out + start, scratch.data(), end - start);
      end = start;
    }
    write_filtered(type, parts.first, scratch.data());
    std::memcpy(out - parts.first.count, scratch.data(), parts.first.count);
    out[-static_cast<std::ptrdiff_t>(parts.first.count) - 1] = type;
  }
}

}  // namespace tavn::decode
