// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/ascii_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// Checks digit helpers that take eight bytes at once, with this bytewise test as the reference,
// and a byte counter for text of any length. Each buffer given to the digit helpers holds at least
// eight bytes.
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

TEST(AsciiDigits, CountsLeadingDigitsForEveryByteAtEveryPlace) {
  for (int place = 0; place < 8; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string word(8, '7');
      word[place] = static_cast<char>(byte);
      const int expected = is_digit(static_cast<unsigned char>(byte)) ? 8 : place;
      EXPECT_EQ(leading_ascii_digits(word.data()), expected) << "byte " << byte << " at " << place;
    }
  }
  // A byte that carries when 6 is added, with digits after it: the count stops at it.
  EXPECT_EQ(leading_ascii_digits("12\xff" "99999"), 2);
  // 0xFA is the smallest byte that carries, since 0xFA + 6 = 0x100. The literal is split because
  // the hex escape would otherwise swallow the nines.
  EXPECT_EQ(leading_ascii_digits("\xfa" "9999999"), 0);
}

TEST(AsciiDigits, FlagsEveryByteThatIsNoDigit) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string word = "0123456";
    word += static_cast<char>(byte);
    const std::uint64_t flags = non_digit_bytes(load_bytes8(word.data()));
    // The last byte in memory is the top byte of the loaded word, and its flag is that byte's high
    // bit, bit 63.
    const std::uint64_t last = std::uint64_t{0x80} << 56;
    EXPECT_EQ(flags, is_digit(static_cast<unsigned char>(byte)) ? 0 : last) << byte;
  }
}

TEST(AsciiDigits, ReadsTheValueOfLeadingDigits) {
  // Bytes past the count must not affect the value: "12345678" with count 4 gives 1234.
  const struct {
    const char* bytes;
    int count;
    std::uint32_t value;
  } cases[] = {
      {"7,xxxxxx", 1, 7},         {"65535,12", 5, 65535},    {"65536]00", 5, 65536},
      {"00000001", 8, 1},         {"99999999", 8, 99999999}, {"12345678", 4, 1234},
      {"1\0\0\0\0\0\0\0", 1, 1}, {"19968,20", 5, 19968},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii_digits_value(load_bytes8(c.bytes), c.count), c.value) << c.bytes;
  for (std::uint32_t n = 0; n < 100000; n += 7) {
    const std::string text = std::to_string(n) + "]]]]]]]]";
    EXPECT_EQ(ascii_digits_value(load_bytes8(text.data()), static_cast<int>(std::to_string(n).size())), n);
  }
}

TEST(AsciiDigits, CountsOneByteAtAnyLength) {
  std::string text;
  std::size_t commas = 0;
  for (int i = 0; i < 50; ++i) {
    // Counting before appending covers lengths 0 to 49.
    EXPECT_EQ(count_byte(text, ','), commas) << text.size();
    // Bytes that differ from a comma in one bit, and the comma's own high-bit twin, never count.
    text += i % 3 == 0 ? ',' : static_cast<char>(i % 3 == 1 ? 0xAC : 0x2D);
    if (i % 3 == 0) ++commas;
  }
  EXPECT_EQ(count_byte(std::string(17, '\0'), '\0'), 17u);
  EXPECT_EQ(count_byte(std::string(16, '\xff'), '\xff'), 16u);
  EXPECT_EQ(count_byte("", ','), 0u);
}

}  // namespace
}  // namespace tavn
