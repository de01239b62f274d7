// SPDX-License-Identifier: Apache-2.0
// Signed decimal text, down to the two ends of the range.
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tavn::settings_model {
namespace {

TEST(FormatI64, DecimalWithAMinusOnlyWhenNegative) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-1, "-1"},
      {7, "7"},
      {1234567, "1234567"},
      {-100, "-100"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_i64(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace tavn::settings_model
