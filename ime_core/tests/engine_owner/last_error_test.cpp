// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/last_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tavn {
namespace {

TEST(LastError, ATextHoldingANulEmptiesTheSlot) {
  set_engine_last_error("older failure");
  // The explicit length 9 keeps the NUL inside the std::string; a bare literal would end at "cut"
  // and store an ordinary text.
  set_engine_last_error(std::string("cut\0short", 9));
  EXPECT_EQ(engine_last_error(), std::nullopt);
  // An empty text is still a text: the slot then holds "", distinct from the nullopt left by a
  // NUL.
  set_engine_last_error("");
  EXPECT_EQ(engine_last_error(), "");
}

TEST(LastError, TextResultsWriteNulAsBackslashZero) {
  struct Case {
    std::string text;
    const char* handed_out;
  };
  const Case cases[] = {{std::string("a\0b", 3), "a\\0b"},
                        {std::string("\0\0", 2), "\\0\\0"},
                        {"plain", "plain"},
                        {"", ""}};
  for (const Case& c : cases) {
    char* out = to_c_text_escaped(c.text);
    EXPECT_STREQ(out, c.handed_out);
    free_extern_string(out);
  }
  // Null is accepted too.
  free_extern_string(nullptr);
}

}  // namespace
}  // namespace tavn
