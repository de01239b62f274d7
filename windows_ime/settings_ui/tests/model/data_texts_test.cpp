// SPDX-License-Identifier: Apache-2.0
// Data texts as the pages show them: placeholders filled once each from the catalog text, and
// cuts by Unicode scalar values over ill-formed bytes replaced by U+FFFD.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "model/data_text.h"
#include "model/filled_text.h"

namespace tavn::settings_model {
namespace {

// Runs tables of inputs through the helper that fills "{}" placeholders and the two that make raw
// bytes readable or cut them. The tests share no state.
TEST(FillInOrder, EachValueTakesTheNextPlaceholderOfTheCatalogText) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> values;
    const char* filled;
  };
  // An inserted value is not scanned again: "a{}b" keeps its braces and "Windows" goes to the
  // catalog's second placeholder. A surplus value is appended after a space, even to an empty
  // text, and a placeholder without a value stays.
  const Case cases[] = {
      {"Signed in: {}", {"Ann"}, "Signed in: Ann"},
      {"★ {} (this PC · {})", {"Desk", "Windows"}, "★ Desk (this PC · Windows)"},
      {"★ {} (this PC · {})", {"a{}b", "Windows"}, "★ a{}b (this PC · Windows)"},
      {"{}{}", {"{}", "x"}, "{}x"},
      {"Signed in", {"Ann"}, "Signed in Ann"},
      {"one {}", {"a", "b"}, "one a b"},
      {"{} and {}", {"a"}, "a and {}"},
      {"", {"a"}, " a"},
      {"no values {}", {}, "no values {}"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_in_order(c.text, c.values), c.filled) << c.text;
}

TEST(DataText, IllFormedBytesBecomeReplacementsAndCutsCountScalars) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t count;
    std::string readable;
    std::string cut;
  };
  // Literals such as "\xFF" "b" are split because a hex escape would take the b as another digit.
  // E2 82 is one unfinished sequence and gives one U+FFFD, while FF FE gives two.
  const Case cases[] = {
      {"ASCII", "2026-01-02T03:04:05Z", 16, "2026-01-02T03:04:05Z", "2026-01-02T03:04"},
      {"shorter than the cut", "abc", 16, "abc", "abc"},
      {"empty", "", 3, "", ""},
      {"CJK by characters, not bytes", "一二三四五", 3, "一二三四五", "一二三"},
      {"a character outside the BMP counts one", "😀😀😀", 2, "😀😀😀", "😀😀"},
      {"a lone byte", "a\xFF" "b", 2, "a\uFFFD" "b", "a\uFFFD"},
      {"a cut-short sequence is one replacement", "a\xE2\x82" "b", 3, "a\uFFFD" "b", "a\uFFFD" "b"},
      {"two bad bytes, two replacements", "\xFF\xFE" "c", 2, "\uFFFD\uFFFD" "c", "\uFFFD\uFFFD"},
      {"a sequence cut by the end", "ab\xE4\xB8", 5, "ab\uFFFD", "ab\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown_text(c.text), c.readable);
    // The cut gets the raw bytes, so it must do its own replacing.
    EXPECT_EQ(leading_chars(c.text, c.count), c.cut);
  }
}

}  // namespace
}  // namespace tavn::settings_model
