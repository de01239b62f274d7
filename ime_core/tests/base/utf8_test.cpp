// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
      {"\xE4\xB8" "A", false},                     // third byte not a continuation
      {"\xE0\xA0\x80\xED\x9F\xBF", true},          // U+0800 and U+D7FF, the three-byte edges
      {"\xEF\xBF\xBF", true},                     // U+FFFF
      {"\x80", false},                             // lone continuation
      {"a\xFF" "b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

TEST(Utf8, FirstFaultSaysWhereAndHowLong) {
  const struct {
    std::string text;
    std::optional<std::string> fault;
  } cases[] = {
      {"", std::nullopt},
      {"\xe4\xbd\xa0\xe5\xa5\xbd", std::nullopt},
      {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xe0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"a\xe4\xb8x", "invalid utf-8 sequence of 2 bytes from index 1"},
      {"\xf0\x9f\x98x", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xff", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ok\xf0\x9f\x98", "incomplete utf-8 byte sequence from index 2"},
      {"\xc3", "incomplete utf-8 byte sequence from index 0"},
  };
  for (const auto& c : cases) {
    const std::optional<Utf8Fault> fault = first_utf8_fault(c.text);
    EXPECT_EQ(fault.has_value(), c.fault.has_value()) << c.text;
    if (fault && c.fault) {
      EXPECT_EQ(utf8_fault_text(*fault), *c.fault) << c.text;
    }
  }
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

// Texts with each kind of ill-formed part, used by the walk and both counts.
const std::string kCut = "\xE4\xB8";           // 中 without its last byte
const std::string kStray = "\x80\xBF";         // continuation bytes with no lead
const std::string kOverlong = "\xC0\xAF";      // a lead byte that begins no sequence, then a continuation byte
const std::string kSurrogate = "\xED\xA0\x80";  // well-shaped, but a surrogate

TEST(Utf8, Utf16UnitsEncodePairsAndMendIllFormedBytes) {
  EXPECT_EQ(utf16_units_next("a\xE4\xBD\xA0\xF0\x9F\x98\x80"), (std::u16string{u'a', 0x4F60, 0xD83D, 0xDE00}));
  EXPECT_EQ(utf16_units_next(""), u"");
  EXPECT_EQ(utf16_units_next("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
}

TEST(Utf8, WalkTakesEachWellFormedSequenceOrOneIllFormedByte) {
  struct Step {
    char32_t code_point;
    std::string bytes;
  };
  struct Case {
    std::string text;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {{U'a', "a"}}},
      {"\xC3\xA9", {{U'\u00E9', "\xC3\xA9"}}},
      {"\xE4\xB8\xAD", {{U'\u4E2D', "\xE4\xB8\xAD"}}},
      {"\xF0\x9F\x98\x80" "b", {{U'\U0001F600', "\xF0\x9F\x98\x80"}, {U'b', "b"}}},
      {kCut, {{kNoCodePoint, "\xE4"}, {kNoCodePoint, "\xB8"}}},
      {"a" + kCut, {{U'a', "a"}, {kNoCodePoint, "\xE4"}, {kNoCodePoint, "\xB8"}}},
      {kStray, {{kNoCodePoint, "\x80"}, {kNoCodePoint, "\xBF"}}},
      {kOverlong, {{kNoCodePoint, "\xC0"}, {kNoCodePoint, "\xAF"}}},
      {kSurrogate + "x", {{kNoCodePoint, "\xED"}, {kNoCodePoint, "\xA0"}, {kNoCodePoint, "\x80"}, {U'x', "x"}}},
      {"\xFF\xE4\xB8\xAD", {{kNoCodePoint, "\xFF"}, {U'\u4E2D', "\xE4\xB8\xAD"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::string_view rest = c.text;
    CodePointWalk walk(c.text);
    std::size_t offset = 0;
    for (const Step& step : c.steps) {
      ASSERT_FALSE(rest.empty());
      ASSERT_FALSE(walk.done());
      EXPECT_EQ(char_length_at(rest), step.bytes.size());
      std::string_view bytes;
      EXPECT_EQ(take_code_point(rest, bytes), step.code_point);
      EXPECT_EQ(bytes, step.bytes);
      EXPECT_EQ(walk.offset(), offset);
      std::string_view walked;
      EXPECT_EQ(walk.next(walked), step.code_point);
      EXPECT_EQ(walked, step.bytes);
      offset += step.bytes.size();
    }
    EXPECT_TRUE(rest.empty());
    EXPECT_TRUE(walk.done());
    EXPECT_EQ(walk.offset(), c.text.size());
    EXPECT_EQ(count_chars(c.text), c.steps.size());
  }
}

// next_code_point over the first `length` bytes of `whole`. The bytes after them complete the cut
// sequence, so a reader that runs on decodes another character; each text is also walked from a
// heap block of its exact size, where the address sanitizer sees any read past its end.
TEST(Utf8, NextCodePointNeverReadsPastItsText) {
  constexpr char32_t kNo = kNoCodePoint;
  struct Case {
    std::string whole;
    std::size_t length;
    std::vector<char32_t> code_points;  // one per step; kNo takes one byte
  };
  const Case cases[] = {
      {"a", 1, {U'a'}},
      {"\xC3\xA9", 2, {U'\u00E9'}},
      {"\xE4\xB8\xAD", 3, {U'\u4E2D'}},
      {"\xF0\x9F\x98\x80", 4, {U'\U0001F600'}},
      {"\xC3\xA9", 1, {kNo}},                                // cut 2-byte sequence
      {"\xE4\xB8\xAD", 1, {kNo}},                            // cut 3-byte sequences
      {"\xE4\xB8\xAD", 2, {kNo, kNo}},
      {"a\xE3\x81\x82", 2, {U'a', kNo}},
      {"\xF0\x9F\x98\x80", 1, {kNo}},                        // cut 4-byte sequences
      {"\xF0\x9F\x98\x80", 2, {kNo, kNo}},
      {"\xF0\x9F\x98\x80", 3, {kNo, kNo, kNo}},
      {"\x80\x80", 1, {kNo}},                                // lone continuation bytes
      {"\xBF\xA9" "a", 3, {kNo, kNo, U'a'}},
      {"\xC0\xAF", 2, {kNo, kNo}},                            // overlong '/'
      {"\xE0\x80\xAF", 3, {kNo, kNo, kNo}},
      {"\xF0\x80\x80\xAF", 4, {kNo, kNo, kNo, kNo}},
      {"\xED\xA0\x80", 3, {kNo, kNo, kNo}},                   // surrogate U+D800
      {"\xF4\x90\x80\x80", 4, {kNo, kNo, kNo, kNo}},          // above U+10FFFF
      {"\xFF\x80\x80\x80", 1, {kNo}},
      {"\xE4\xB8" "a", 3, {kNo, kNo, U'a'}},                  // cut inside the text
  };
  for (const Case& c : cases) {
    const std::string text = c.whole.substr(0, c.length);
    SCOPED_TRACE(testing::PrintToString(text));
    const auto block = std::make_unique<char[]>(c.length);
    std::copy(text.begin(), text.end(), block.get());
    const std::string_view in_whole = std::string_view(c.whole).substr(0, c.length);
    for (std::string_view rest : {std::string_view(block.get(), c.length), in_whole}) {
      for (const char32_t expected : c.code_points) {
        ASSERT_FALSE(rest.empty());
        const std::size_t before = rest.size();
        EXPECT_EQ(next_code_point(rest), expected);
        std::string encoded;
        if (expected != kNo) append_utf8(encoded, expected);
        ASSERT_EQ(before - rest.size(), expected == kNo ? 1 : encoded.size());
      }
      EXPECT_TRUE(rest.empty());
    }
  }

  // An empty text, even one with bytes after it, gives nothing and is left as it is.
  const std::string after = "a";
  std::string_view empty = std::string_view(after).substr(0, 0);
  EXPECT_EQ(next_code_point(empty), kNo);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.data(), after.data());
}

TEST(Utf8, OrByteWalkDecodesAnIllFormedByteToItsValue) {
  const std::string text = "\xE4\xB8\xAD" "\xA0" "a";
  std::string_view rest = text;
  std::string_view bytes;
  EXPECT_EQ(take_code_point_or_byte(rest, bytes), U'\u4E2D');
  EXPECT_EQ(take_code_point_or_byte(rest, bytes), U'\u00A0');
  EXPECT_EQ(bytes, "\xA0");
  EXPECT_EQ(take_code_point_or_byte(rest, bytes), U'a');
  EXPECT_TRUE(rest.empty());
}

TEST(Utf8, BoundariesAreTheBytesThatAreNotContinuationBytes) {
  struct Case {
    std::string text;
    std::string boundaries;  // one mark per position 0..size: '|' a boundary, '.' not
  };
  const Case cases[] = {
      {"", "|"},
      {"ab", "|||"},
      {"\xC3\xA9", "|.|"},
      {"\xE4\xB8\xAD" "a", "|..||"},
      {"\xF0\x9F\x98\x80", "|...|"},
      {kCut, "|.|"},         // the end of a cut sequence is still a boundary
      {kStray, "..|"},
      {kOverlong, "|.|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    ASSERT_EQ(c.boundaries.size(), c.text.size() + 1);
    for (std::size_t pos = 0; pos <= c.text.size(); ++pos) {
      EXPECT_EQ(is_char_boundary(c.text, pos), c.boundaries[pos] == '|') << "at " << pos;
    }
    EXPECT_FALSE(is_char_boundary(c.text, c.text.size() + 1));
  }
}

TEST(Utf8, CountsAgreeOnWellFormedTextAndDifferOnIllFormedParts) {
  struct Case {
    std::string text;
    std::size_t starts;  // count_char_starts
    std::size_t chars;   // count_chars
  };
  const Case cases[] = {
      {"", 0, 0},
      {"a", 1, 1},
      {"\xE5\xA5\xBD", 1, 1},                                  // 好
      {"\xE4\xBD\xA0\xE5\xA5\xBD" "a\xF0\x9F\x98\x80", 4, 4},  // 你好a😀
      {kCut, 1, 2},
      {kStray, 0, 2},
      {kOverlong, 1, 2},
      {kSurrogate, 1, 3},
      {"a\xFF" "b", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(count_char_starts(c.text), c.starts);
    EXPECT_EQ(count_chars(c.text), c.chars);
  }
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"\u3000code.exe\u3000", "code.exe"},  // the ideographic space
      {"\u00a0\u2003a b\u2029\xc2\x85", "a b"},
      {"\u205f\u202f\u1680x\x0b\x0c", "x"},
      {" in side ", "in side"},
      {"\u200bzero width\u200b", "\u200bzero width\u200b"},  // U+200B is not white space
      {"\ufeffbom", "\ufeffbom"},
      {" \xff ", "\xff"},  // a byte that begins no character stays
      {"\xe3\x80", "\xe3\x80"},  // U+3000 cut short is not a space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(trim_unicode_white_space(c.text), c.trimmed);
  }
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', char32_t{0x85}, char32_t{0xA0}, char32_t{0x1680},
                     char32_t{0x2000}, char32_t{0x200A}, char32_t{0x2028}, char32_t{0x2029}, char32_t{0x202F},
                     char32_t{0x205F}, char32_t{0x3000}}) {
    EXPECT_TRUE(is_unicode_white_space(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
  for (char32_t c : {U'a', char32_t{0x08}, char32_t{0x0E}, char32_t{0x1F}, char32_t{0x200B}, char32_t{0x180E},
                     char32_t{0xFEFF}, char32_t{0x3001}, kNoCodePoint}) {
    EXPECT_FALSE(is_unicode_white_space(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

}  // namespace
}  // namespace tavn
