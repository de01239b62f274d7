// SPDX-License-Identifier: Apache-2.0
#pragma once
// ASCII digits eight bytes at a time, for readers of long runs of decimal numbers. Functions that
// take `at` read exactly eight bytes there: the caller makes sure they are there.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tavn {

// The eight bytes at `at` as one word, the first byte as the lowest.
inline std::uint64_t load_bytes8(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return word;
}

// Bit 7 of each of the eight bytes that is not a digit (the first byte is the lowest). Every
// such byte is flagged; a digit right after a byte above 0xF9 may be flagged too, as adding 6
// carries out of that byte only.
inline std::uint64_t non_digit_bytes(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t kThree = 0x3030303030303030;
  constexpr std::uint64_t kSix = 0x0606060606060606;
  // Nibble flags: a digit has 3 as its high nibble both as it is and with 6 added.
  const std::uint64_t flags = ((word & kHigh) ^ kThree) | (((word + kSix) & kHigh) ^ kThree);
  // Gather each byte's flags into its bit 7.
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  return (((flags & kLow7) + kLow7) | flags) & ~kLow7;
}

// Bit 7 of each of the eight bytes that equals `byte`.
inline std::uint64_t equal_bytes(std::uint64_t word, char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = word ^ (std::uint64_t{0x0101010101010101} * static_cast<unsigned char>(byte));
  return ~(((x & kLow7) + kLow7) | x | kLow7);  // no carry crosses a byte
}

// How many of the eight bytes at `at` are digits before the first one that is not.
inline int leading_ascii_digits(const char* at) {
  const std::uint64_t not_digit = non_digit_bytes(load_bytes8(at));
  return not_digit == 0 ? 8 : std::countr_zero(not_digit) / 8;
}

// The value of the `count` digits (1 to 8) that begin the word, its first byte the lowest, in
// one pass: the digits are moved to the top so that the bytes below them read as leading zeros,
// then neighbours are paired into two-digit, four-digit and eight-digit values.
inline std::uint32_t ascii_digits_value(std::uint64_t word, int count) {
  std::uint64_t digits = (word & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - count));
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  digits = (digits * 10000 + (digits >> 32)) & 0x00000000FFFFFFFF;
  return static_cast<std::uint32_t>(digits);
}

// How many bytes of the text equal `byte`, eight at a time.
inline std::size_t count_byte(std::string_view text, char byte) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t equal = equal_bytes(load_bytes8(text.data() + i), byte);
    // One per such byte, summed into the top byte (the target may have no popcount instruction).
    count += static_cast<std::size_t>(((equal >> 7) * 0x0101010101010101) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == byte;
  return count;
}

}  // namespace tavn
