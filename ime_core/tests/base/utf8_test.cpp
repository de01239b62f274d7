#include "ime_core/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

TEST(Utf8, ValidityFollowsWellFormedSequences) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xE4\xB8\xAD\xE6\x96\x87", true},          // 中文
      {"\xF0\xA0\x80\x80", true},                  // U+20000
      {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF
      {"\xC0\xAF", false},                         // overlong slash
      {"\xE0\x80\xAF", false},                     // overlong, three bytes
      {"\xED\xA0\x80", false},                     // surrogate
      {"\xF4\x90\x80\x80", false},                 // above U+10FFFF
      {"\xE4\xB8", false},                         // cut short
      {"\x80", false},                             // lone continuation
      {"a\xFF" "b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

TEST(Utf8, LossyDecodingReplacesEachMaximalIllFormedPart) {
  auto lossy = [](std::string s) { return utf8_lossy(as_bytes(s)); };
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(lossy("mn\xFF"), "mn" + fffd);
  EXPECT_EQ(lossy("\xE2\x82" "x"), fffd + "x");  // truncated sequence: one replacement
  EXPECT_EQ(lossy("\xFF\xFF"), fffd + fffd);
  EXPECT_EQ(lossy("\xED\xA0\x80"), fffd + fffd + fffd);  // a surrogate is three ill-formed bytes
  EXPECT_EQ(lossy("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}

TEST(Utf8, EncodesAndDecodesScalarValues) {
  for (char32_t c : {U'a', U'\u00E9', U'\u0F0B', U'\uFFFD', U'\U00020000', U'\U0010FFFF'}) {
    std::string s;
    append_utf8(s, c);
    ASSERT_TRUE(is_valid_utf8(s));
    std::string_view view = s;
    EXPECT_EQ(next_code_point(view), c);
    EXPECT_TRUE(view.empty());
  }
}

}  // namespace
}  // namespace tavn
