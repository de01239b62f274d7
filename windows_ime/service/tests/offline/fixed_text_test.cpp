// SPDX-License-Identifier: Apache-2.0
#include "offline/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

TEST(FixedTextField, StopsAtTheFirstNulAndReplacesIllFormedBytes) {
  struct Case {
    std::string bytes;
    std::size_t width;
    std::string text;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {std::string("zh\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 16, "zh"},
      {std::string("1.2\0garbage", 11), 11, "1.2"},
      {"abcdefgh", 8, "abcdefgh"},                  // no NUL: the whole field
      {"abcdefgh", 4, "abcd"},                      // never past the width
      {std::string("m\xFFn\0", 4), 4, "m" + fffd + "n"},
      {std::string("\xE4\xB8\0", 3), 3, fffd},      // a character cut by the NUL
      {std::string("\0zh", 3), 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed_text_field(as_bytes(c.bytes), c.width), c.text);
  }
}

}  // namespace
}  // namespace tavn
