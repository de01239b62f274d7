// SPDX-License-Identifier: Apache-2.0
// The conversions between a native editor's code page and UTF-16: what each page holds, what a
// strict conversion refuses and what a lenient one keeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/code_pages.h"

namespace tavn::tip {
namespace {

// Runs tables of byte strings and UTF-16 texts through the conversions in both directions and
// compares the whole result. Towards UTF-16 a row is converted twice: malformed UTF-8 gives
// nullopt when strict and U+FFFD in its place when lenient. Towards bytes, strict UTF-8 refuses a
// lone surrogate, while a code page writes ? for what it lacks and reports that it did. A code
// page the system does not have gives nullopt in either direction.
TEST(CodePages, BytesToUtf16RefuseWhatThePageDoesNotDefineOnlyWhenStrict) {
  const std::u16string replacement(1, char16_t{0xFFFD});
  const struct {
    const char* name;
    std::uint32_t code_page;
    std::string bytes;
    std::optional<std::u16string> strict;
    std::optional<std::u16string> lenient;
  } cases[] = {
      {"UTF-8 with a pair", 65001, "a你😀", u"a你😀", u"a你😀"},
      {"no bytes", 65001, "", u"", u""},
      {"a byte that starts nothing", 65001, "a\xFF" "b", std::nullopt, u"a" + replacement + u"b"},
      {"an overlong form", 65001, "\xC0\xAF", std::nullopt, replacement + replacement},
      {"an encoded surrogate", 65001, "\xED\xA0\x80", std::nullopt, replacement + replacement + replacement},
      {"a sequence cut at the end", 65001, "a\xE4\xBD", std::nullopt, u"a" + replacement + replacement},
      {"beyond U+10FFFF", 65001, "\xF4\x90\x80\x80", std::nullopt,
       replacement + replacement + replacement + replacement},
      {"CP1252", 1252, "caf\xE9 \x80", u"café €", u"café €"},
      {"the ANSI page", 0, "\xE9", u"é", u"é"},
      {"CP936", 936, "\xC4\xE3\xBA\xC3", u"你好", u"你好"},
      {"a page this system has not", 12345, "abc", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(multi_byte_to_wide(c.code_page, c.bytes, true), c.strict);
    // Lenient UTF-8 gives one U+FFFD per offending byte, not one per sequence: E4 BD, which is 你
    // without its last byte, becomes two.
    EXPECT_EQ(multi_byte_to_wide(c.code_page, c.bytes, false), c.lenient);
  }
}

TEST(CodePages, Utf16ToBytesRefuseLoneSurrogatesAndSayWhenThePageLacksACharacter) {
  EXPECT_EQ(wide_to_utf8_strict(u"a你😀"), std::optional<std::string>("a你😀"));
  EXPECT_EQ(wide_to_utf8_strict(u""), std::optional<std::string>(""));
  // Half a pair has no UTF-8 form, be it a high unit at the end or a low unit with nothing before
  // it.
  EXPECT_EQ(wide_to_utf8_strict(std::u16string{u'a', char16_t{0xD83D}}), std::nullopt);
  EXPECT_EQ(wide_to_utf8_strict(std::u16string{char16_t{0xDE00}, u'a'}), std::nullopt);

  const struct {
    const char* name;
    std::uint32_t code_page;
    std::u16string text;
    std::string bytes;
    bool used_default;
  } cases[] = {
      {"what CP1252 holds", 1252, u"café €", "caf\xE9 \x80", false},
      // No look-alike: ā is not written as a.
      {"a letter CP1252 lacks", 1252, u"āb", "?b", true},
      {"a pair CP1252 lacks", 1252, u"😀b", "?b", true},
      {"CP936", 936, u"你好", "\xC4\xE3\xBA\xC3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<NoBestFitBytes> encoded = wide_to_code_page_no_best_fit(c.code_page, c.text);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->bytes, c.bytes);
    // 😀 is two UTF-16 units yet yields a single ?, so the substitution goes by character.
    EXPECT_EQ(encoded->used_default, c.used_default);
  }
  EXPECT_FALSE(wide_to_code_page_no_best_fit(12345, u"a"));
}

}  // namespace
}  // namespace tavn::tip
