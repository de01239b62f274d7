// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/char_map.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

TEST(CharMap, AnEmptyTableCopiesTheText) {
  EXPECT_EQ(map_text_chars({}, "軟體 😀 text"), "軟體 😀 text");
  EXPECT_EQ(map_text_chars({}, ""), "");
}

TEST(CharMap, ReplacesCharactersFoundInTheTable) {
  const CharTable table = {{U'體', U'体'}, {U'a', U'é'}, {U'😀', U'x'}, {U'x', U'𠀋'}};
  // 3-byte to 3-byte, 1-byte to 2-byte, 4-byte to 1-byte, 1-byte to 4-byte; others pass through.
  EXPECT_EQ(map_text_chars(table, "軟體"), "軟体");
  EXPECT_EQ(map_text_chars(table, "abc"), "ébc");
  EXPECT_EQ(map_text_chars(table, "😀!"), "x!");
  EXPECT_EQ(map_text_chars(table, "xyz"), "𠀋yz");
  EXPECT_EQ(map_text_chars(table, "b😀a"), std::string("bxé"));
}

TEST(CharMap, KeepsBytesThatAreNoCharacter) {
  const CharTable table = {{U'a', U'b'}};
  EXPECT_EQ(map_text_chars(table, std::string("a\xE4\xBD" "a\xFF")), std::string("b\xE4\xBD" "b\xFF"));
}

}  // namespace
}  // namespace tavn
