// SPDX-License-Identifier: Apache-2.0
#include "net_records/clipboard_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavn {
namespace {

TEST(ClipboardUnicodeText, UnitsToText) {
  using namespace std::string_literals;
  struct Case {
    std::u16string units;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {u"复制的文字", "复制的文字"},
      {u"ab\0cd"s, "ab"},          // runs to the first NUL
      {u"\0ab"s, std::nullopt},     // empty before it
      {u"", std::nullopt},
      {u"\xD83D\xDE00", "😀"},
      {u"a\xD800z", "a\uFFFDz"},    // a high surrogate alone
      {u"\xDC00", "\uFFFD"},        // a low one alone
      {u"a\xD83D", "a\uFFFD"},      // cut off at the end
      {u"\xDE00\xD83D", "\uFFFD\uFFFD"},
      {u"\xD83D\xD83D\xDE00", "\uFFFD😀"},
      {u"\xD83D\0\xDE00"s, "\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipboard_unicode_text(c.units), c.text) << c.units.size();
  }
}

}  // namespace
}  // namespace tavn
