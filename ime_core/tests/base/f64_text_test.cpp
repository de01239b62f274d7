// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/f64_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace tavn {
namespace {

// Checks that doubles become plain decimal text with the fewest digits that read back to the same
// value, and that the second form adds ".0" to whole numbers but not to NaN or infinity.
TEST(F64Text, ShortestDigitsWithoutExponent) {
  struct Case {
    double value;
    std::string plain;
    std::string with_point;
  };
  // 9007199254740993 is 2^53 + 1, which no double holds, so the literal is already ...992 before
  // the call.
  const Case cases[] = {
      {0.1, "0.1", "0.1"},
      {0.5, "0.5", "0.5"},
      {123.456, "123.456", "123.456"},
      {-1.5, "-1.5", "-1.5"},
      {1.0, "1", "1.0"},
      {100.0, "100", "100.0"},
      {0.0, "0", "0.0"},
      {-0.0, "-0", "-0.0"},
      {1e-7, "0.0000001", "0.0000001"},
      {1.5e-5, "0.000015", "0.000015"},
      {1e21, "1000000000000000000000", "1000000000000000000000.0"},
      {1e23, "100000000000000000000000", "100000000000000000000000.0"},  // not exact in binary
      {1.2345678901234567e19, "12345678901234567000", "12345678901234567000.0"},
      {9007199254740993.0, "9007199254740992", "9007199254740992.0"},
      {5e-324, "0." + std::string(323, '0') + "5", "0." + std::string(323, '0') + "5"},
      {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0'),
       "17976931348623157" + std::string(292, '0') + ".0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
      {std::numeric_limits<double>::infinity(), "inf", "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f64_text(c.value), c.plain);
    EXPECT_EQ(f64_text_with_point(c.value), c.with_point);
  }
}

TEST(F64Text, ReadsBackToTheSameBits) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns spread over all exponents, tiny and huge, where random values in a range
    // would not.
    double v = std::bit_cast<double>(rng());
    // NaN payload bits do not survive as text.
    if (!std::isfinite(v)) continue;
    std::string text = f64_text(v);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    // Comparing bits also tells -0.0 from 0.0, which compare equal as doubles.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)), std::bit_cast<std::uint64_t>(v))
        << text;
  }
}

TEST(F64Text, AppendKeepsWhatIsThere) {
  std::string out = "x=";
  // The flag selects the form with a point.
  append_f64_text(out, 2.0, true);
  out += ",";
  append_f64_text(out, 2.0, false);
  EXPECT_EQ(out, "x=2.0,2");
}

}  // namespace
}  // namespace tavn
