#pragma once
// ASCII digits eight bytes at a time, for readers of long runs of decimal numbers. Each call
// reads exactly eight bytes at `at`: the caller makes sure they are there (a short tail can be
// copied into a zeroed buffer of eight, as a zero byte is no digit).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tavn {

namespace ascii_digits_detail {

inline std::uint64_t load8(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return word;  // the first byte is the lowest
}

}  // namespace ascii_digits_detail

// How many of the eight bytes are digits before the first one that is not. A digit has 3 as its
// high nibble both as it is and with 6 added; adding can carry only out of a byte that is no
// digit, and only into the bytes after it, so the bytes before the first non-digit are judged
// right.
inline int leading_ascii_digits(const char* at) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t kThree = 0x3030303030303030;
  constexpr std::uint64_t kSix = 0x0606060606060606;
  const std::uint64_t word = ascii_digits_detail::load8(at);
  const std::uint64_t not_digit = ((word & kHigh) ^ kThree) | (((word + kSix) & kHigh) ^ kThree);
  return not_digit == 0 ? 8 : std::countr_zero(not_digit) / 8;
}

// The value of the `count` digits at `at` (1 to 8, all of them digits), in one pass over the
// eight bytes: the digits are moved to the top so that the bytes below them read as leading
// zeros, then neighbours are paired into two-digit, four-digit and eight-digit values.
inline std::uint32_t ascii_digits_value(const char* at, int count) {
  std::uint64_t digits = (ascii_digits_detail::load8(at) & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - count));
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  digits = (digits * 10000 + (digits >> 32)) & 0x00000000FFFFFFFF;
  return static_cast<std::uint32_t>(digits);
}

// How many bytes of the text equal `byte`, eight at a time.
inline std::size_t count_byte(std::string_view text, char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t pattern = 0x0101010101010101 * static_cast<unsigned char>(byte);
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t x = ascii_digits_detail::load8(text.data() + i) ^ pattern;
    // The high bit of each byte of x that is zero, and of no other: no carries cross bytes.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // One per such byte, summed into the top byte (the target may have no popcount instruction).
    count += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == byte;
  return count;
}

}  // namespace tavn
