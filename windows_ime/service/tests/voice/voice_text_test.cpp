// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

// The punctuation modes as the plain numbers apply_asr_text takes. This one leaves the marks as
// they were heard.
constexpr std::uint8_t kKeep = 0;
// Removes sentence marks wherever they stand, not just at the end.
constexpr std::uint8_t kStrip = 1;
// Swaps marks for those of the language. Numbers outside the three, such as the 7 tried below,
// behave the same.
constexpr std::uint8_t kNative = 2;

// Decodes UTF-8 so that tests can compare characters instead of bytes. next_code_point cuts what
// it read off the front of the view, which is what ends the loop. The caller's text is untouched,
// since the view is a copy.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  while (!text.empty()) out += next_code_point(text);
  return out;
}

// A space goes in when the language spaces words, both sides have text, and neither the last
// character on the left nor the first on the right is white space. "hello" and "world" give "hello
// world", while "hello " and "world" get no second space.
TEST(JoinVoiceText, ASpaceOnlyWhereTheLanguageSpacesWordsAndTheSeamHasNone) {
  struct Case {
    bool space_join;
    std::string committed;
    std::string piece;
    std::string joined;
  };
  // The seam has to be judged by whole characters, not bytes. U+3000 is the bytes E3 80 80, so a
  // text cut off after E3 80 does not end in white space. U+00A0 is C2 A0, so a lone A0 byte is
  // not white space either. Both broken forms get the space, and their bytes are kept.
  const std::vector<Case> cases = {
      {false, "你好", "世界", "你好世界"},
      {false, "hello", "world", "helloworld"},
      {true, "hello", "world", "hello world"},
      {true, "你好", "world", "你好 world"},  // a multi-byte last character that is not white space
      {true, "hello ", "world", "hello world"},
      {true, "hello", " world", "hello world"},
      {true, "hello\u3000", "world", "hello\u3000world"},
      {true, "hello", "\u3000world", "hello\u3000world"},
      {true, "hello\t", "world", "hello\tworld"},
      {true, "hello\r", "world", "hello\rworld"},
      {true, "hello\u0085", "world", "hello\u0085world"},
      {true, "hello\u00A0", "world", "hello\u00A0world"},
      {true, "hello", "\u1680world", "hello\u1680world"},
      {true, "hello\u2000", "world", "hello\u2000world"},
      {true, "hello", "\u200Aworld", "hello\u200Aworld"},
      {true, "hello\u2028", "world", "hello\u2028world"},
      {true, "hello", "\u2029world", "hello\u2029world"},
      {true, "hello\u202F", "world", "hello\u202Fworld"},
      {true, "hello", "\u205Fworld", "hello\u205Fworld"},
      // Not White_Space: the zero-width space, U+000E, U+180E; they get a space.
      {true, "hello\u200B", "world", "hello\u200B world"},
      {true, "hello", "\u200Bworld", "hello \u200Bworld"},
      {true, "hello\x0E", "world", "hello\x0E world"},
      {true, "ᠮᠣᠩᠭᠣᠯ\u180E", "ᠬᠡᠯᠡ", "ᠮᠣᠩᠭᠣᠯ\u180E ᠬᠡᠯᠡ"},
      // A cut-off sequence or a stray continuation byte is no white space either.
      {true, "hello\xE3\x80", "world", "hello\xE3\x80 world"},
      {true, "hello", "\xA0world", "hello \xA0world"},
      {true, "", "world", "world"},
      {true, "hello", "", "hello"},
      {true, "", "", ""},
      {false, "", "世界", "世界"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.space_join << " [" << c.committed << "] + [" << c.piece << "]");
    // The pending text must play no part in the join. If it did, the word "ignored" would turn up
    // in the result.
    const VoiceText collected{.committed = c.committed, .pending = "ignored", .space_join = c.space_join};
    EXPECT_EQ(join_voice_text(collected, c.piece), c.joined);
  }
}

// One call of apply_asr_text and its result. The output encoding is not a column, because
// expect_rules fixes it to Unicode.
struct RuleCase {
  std::string text;
  std::string language;
  // A bare number and not an enum, which lets a case pass a mode that does not exist.
  std::uint8_t punct_mode;
  bool strip_trailing;
  bool digits_to_arabic;
  std::string expected;
};

void expect_rules(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    // The mode is widened to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "[" << c.text << "] " << c.language << " punct " << int{c.punct_mode}
                                    << " strip " << c.strip_trailing << " digits " << c.digits_to_arabic);
    EXPECT_EQ(apply_asr_text(c.text, c.language, MongolianEncodingMode::Unicode, c.punct_mode, c.strip_trailing,
                             c.digits_to_arabic),
              c.expected);
  }
}

// Native mode maps each mark by the language's own table and leaves marks without an entry alone.
// In "ug", the ASCII and Chinese commas become U+060C and "。" becomes an ASCII full stop, but "!"
// and ":" stay. A language without a table keeps its text unchanged. Stripping comes after the
// mapping: "ཀ,ཁ." first gets U+0F0B and U+0F0D, then loses just the U+0F0D at its end.
TEST(ApplyAsrText, NativeMarksOfEachLanguage) {
  expect_rules({
      {"你好,世界.", "zh", kNative, false, false, "你好，世界。"},
      {"你好,世界.", "zh", kNative, true, false, "你好，世界"},
      {"好!吗?是:的;", "zh", kNative, false, false, "好！吗？是：的；"},
      {"一、二", "zh", kNative, false, false, "一、二"},
      {"你好,世界.", "zh", 7, false, false, "你好，世界。"},  // an unknown mode is native
      {"ཀ,ཁ.", "bo", kNative, false, false, "ཀ\u0F0Bཁ\u0F0D"},
      {"ཀ,ཁ.", "bo", kNative, true, false, "ཀ\u0F0Bཁ"},
      {"ཀ,", "bo", kNative, true, false, "ཀ\u0F0B"},  // the tsheg is no sentence mark
      {"ཀ.", "bo", kNative, true, false, "ཀ"},
      {"a,b:c;d，e：f；g、h", "bo", kNative, false, false,
       "a\u0F0Bb\u0F0Bc\u0F0Bd\u0F0Be\u0F0Bf\u0F0Bg\u0F0Bh"},
      {"a!b.c?d！e？f。g", "bo", kNative, false, false, "a\u0F0Db\u0F0Dc\u0F0Dd\u0F0De\u0F0Df\u0F0Dg"},
      {"a,b，c、d;e；f?g？h。i!j:k！l：", "ug", kNative, false, false,
       "a\u060Cb\u060Cc\u060Cd\u061Be\u061Bf\u061Fg\u061Fh.i!j:k！l："},
      {"a,b，c、d;e；f?g？h。i!j:k！l：", "kk_arab", kNative, false, false,
       "a\u060Cb\u060Cc\u060Cd\u061Be\u061Bf\u061Fg\u061Fh.i!j:k！l："},
      {"ᠠ,ᠡ，ᠢ、ᠣ.ᠤ。ᠥ:ᠦ;ᠧ：ᠨ；ᠩ!ᠪ?", "mvf", kNative, false, false,
       "ᠠ\u1802ᠡ\u1802ᠢ\u1802ᠣ\u1803ᠤ\u1803ᠥ\u1804ᠦ\u1804ᠧ\u1804ᠨ\u1804ᠩ!ᠪ?"},
      // Only the mvf code has a table; mw shares its normalisation, not its marks.
      {"ᠠ,ᠡ.", "mw", kNative, false, false, "ᠠ,ᠡ."},
      {"a,b.", "en", kNative, false, false, "a,b."},
      {"a,b.", "mn_cyrl", kNative, false, false, "a,b."},
      {"a,b.", "user", kNative, false, false, "a,b."},
      // A byte that begins no character passes through.
      {"a\xFF,", "zh", kNative, false, false, "a\xFF，"},
  });
}

TEST(ApplyAsrText, StripAndKeepModes) {
  // Each of the marks between letters, and the characters beside them that are not marks.
  const std::string marks = "!,.:;?\u00B7\u060C\u061B\u061F\u06D4\u0F04\u0F05\u0F0D\u0F0E\u1802\u1803\u1804"
                            "\u3001\u3002\uFF01\uFF0C\uFF1A\uFF1B\uFF1F";
  // Guards the list against a slip in editing. It also keeps the loop below within the alphabet,
  // since 25 marks use the letters a to y.
  ASSERT_EQ(count_chars(marks), 25u);
  std::string every_mark;
  std::string letters;
  std::string_view rest = marks;
  // Builds "a!b,c." and so on beside the bare letters "abc". With a different letter before each
  // mark, a failure shows which mark survived.
  for (char c = 'a'; !rest.empty(); ++c) {
    // The marks are one to three bytes long, so each is copied by its full length. Taking single
    // bytes would split the longer ones.
    const std::size_t n = char_length_at(rest);
    every_mark += c;
    every_mark += rest.substr(0, n);
    letters += c;
    rest.remove_prefix(n);
  }
  // Characters that look like or lie next to the marks above, among them the tsheg U+0F0B and the
  // full-width stop U+FF0E. Neither strip mode nor trailing stripping may touch them.
  const std::string not_marks = "'\"-\u0F0B\uFF0E\u2026\u00A1\u0F06\u1805\u3003";
  expect_rules({
      {"a,b.c", "zh", kStrip, false, false, "abc"},
      {"ཀ,ཁ.", "bo", kStrip, false, false, "ཀཁ"},
      {every_mark, "zh", kStrip, false, false, letters},
      {every_mark, "en", kStrip, false, false, letters},
      {not_marks, "zh", kStrip, true, false, not_marks},
      {"你好,世界.", "zh", kKeep, false, false, "你好,世界."},
      {"你好,世界.", "zh", kKeep, true, false, "你好,世界"},
      {"a,b.", "en", kKeep, true, false, "a,b"},
  });
}

// Stripping walks back from the end and stops at the first character that is not a mark. "a.,!"
// becomes "a", but "a, " keeps its comma because the space stops the walk at once, and the tsheg
// shields the U+0F0D before it. Broken bytes stop it too: ".\xFF." loses just the last full stop.
// A text made up of marks ends empty.
TEST(ApplyAsrText, TrailingMarksGoUntilTheTextEndsInAnotherCharacter) {
  expect_rules({
      {"。！？.,", "zh", kKeep, true, false, ""},
      {"。！？.,", "zh", kNative, true, false, ""},
      {"!?", "bo", kNative, true, false, ""},
      {"a.,!", "en", kKeep, true, false, "a"},
      {"a, ", "en", kKeep, true, false, "a, "},
      {"a\u0F0D\u0F0B", "bo", kKeep, true, false, "a\u0F0D\u0F0B"},
      {"a\xE3\x80", "en", kKeep, true, false, "a\xE3\x80"},
      {".\xFF.", "en", kKeep, true, false, ".\xFF"},
      {"", "zh", kNative, true, true, ""},
  });
}

TEST(ApplyAsrText, DigitsOfTheFourScriptsBecomeAscii) {
  expect_rules({
      {"\u0661\u0662\u0663", "ug", kKeep, false, true, "123"},
      {"\u0F23", "bo", kKeep, false, true, "3"},
      {"\u0F20\u0F29", "bo", kKeep, false, true, "09"},
      {"\u1810\u1819", "mn_cyrl", kKeep, false, true, "09"},
      {"\u0660\u0669", "ug", kKeep, false, true, "09"},
      {"\u06F0\u06F9", "kk_arab", kKeep, false, true, "09"},
      // Their neighbours are no digits.
      {"\u0F1F\u0F2A\u180F\u181A\u065F\u066A\u06EF\u06FA", "en", kKeep, false, true,
       "\u0F1F\u0F2A\u180F\u181A\u065F\u066A\u06EF\u06FA"},
      {"\u0661\u0F23", "ug", kKeep, false, false, "\u0661\u0F23"},
      {"\u0663.", "zh", kNative, true, true, "3"},
  });
}

// A Mongolian word as the recogniser may send it: in Menksoft glyph codes.
class MongolianVoiceText : public testing::Test {
 protected:
  // Checks what the tests build on: the word has a different form in glyph codes, and converting
  // back gives exactly the same word. A fatal failure here keeps the test body from running.
  void SetUp() override {
    word_ = "ᠮᠣᠩᠭᠣᠯ";
    glyphs_ = unicode_to_menksoft_text(word_);
    ASSERT_NE(glyphs_, word_);
    ASSERT_EQ(menksoft_to_unicode_text(glyphs_), word_);
  }
  std::string word_;
  std::string glyphs_;
};

// Follows one text through all the steps. The glyph codes are turned into Unicode, "," and "."
// become U+1802 and U+1803, and the whole is then written in Menksoft codes, marks included.
TEST_F(MongolianVoiceText, NormalisedThenPunctuatedInUnicodeThenWrittenInMenksoftThroughout) {
  const std::string heard = glyphs_ + "," + glyphs_ + ".";
  const std::string unicode = word_ + "\u1802" + word_ + "\u1803";
  const std::string menksoft =
      apply_asr_text(heard, "mvf", MongolianEncodingMode::Menksoft, kNative, false, false);
  EXPECT_EQ(menksoft, unicode_to_menksoft_text(unicode));
  const std::u32string written = code_points(menksoft);
  EXPECT_NE(written.find(U'\uE236'), std::u32string::npos);  // the Menksoft code of U+1802
  EXPECT_EQ(written.back(), U'\uE237');                       // and of U+1803
  // Looks at every character, so a word or mark left behind by the encoding is caught: nothing
  // from the Unicode Mongolian block and no ASCII comma or full stop may remain.
  for (const char32_t c : written) {
    EXPECT_FALSE(c >= 0x1800 && c <= 0x18AF) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_FALSE(c == U',' || c == U'.') << std::hex << static_cast<std::uint32_t>(c);
  }

  // With Unicode output the last step falls away, which shows the text as it was before encoding.
  EXPECT_EQ(apply_asr_text(heard, "mvf", MongolianEncodingMode::Unicode, kNative, false, false), unicode);
  // "mw" is normalised like "mvf", so the glyph codes are gone, while kKeep leaves the ASCII
  // marks.
  EXPECT_EQ(apply_asr_text(heard, "mw", MongolianEncodingMode::Unicode, kKeep, false, false),
            word_ + "," + word_ + ".");
  EXPECT_EQ(apply_asr_text(heard, "mw", MongolianEncodingMode::Menksoft, kKeep, false, false),
            unicode_to_menksoft_text(word_ + "," + word_ + "."));
  // Other languages take Menksoft codes as they are.
  EXPECT_EQ(apply_asr_text(heard, "mn_cyrl", MongolianEncodingMode::Menksoft, kKeep, false, false), heard);
}

// Swapping two steps would break one of these cases, as each needs the result of the step before
// it.
TEST_F(MongolianVoiceText, EachStepSeesTheTextOfTheStepBefore) {
  // Trailing marks go before the encoding, while the full stop is still U+1803.
  EXPECT_EQ(apply_asr_text(glyphs_ + ".", "mvf", MongolianEncodingMode::Menksoft, kNative, true, false), glyphs_);
  // A Menksoft full stop is a mark once normalised.
  const std::string glyph_stop = unicode_to_menksoft_text("\u1803");
  // The stop is one glyph code, and that code is not among the marks listed in the strip test. The
  // next two checks can therefore pass only if normalising comes first.
  ASSERT_EQ(code_points(glyph_stop), U"\uE237");
  EXPECT_EQ(apply_asr_text(glyphs_ + glyph_stop, "mvf", MongolianEncodingMode::Unicode, kKeep, true, false), word_);
  EXPECT_EQ(apply_asr_text(glyphs_ + glyph_stop, "mvf", MongolianEncodingMode::Unicode, kStrip, false, false), word_);
  // Mongolian digits become ASCII before the encoding would give them glyph codes.
  EXPECT_EQ(apply_asr_text("\u1811", "mvf", MongolianEncodingMode::Menksoft, kKeep, false, true), "1");
  // The same digit without conversion gets a glyph code, so the "1" above came from the digit
  // step.
  EXPECT_EQ(code_points(apply_asr_text("\u1811", "mvf", MongolianEncodingMode::Menksoft, kKeep, false, false)),
            U"\uE245");
}

}  // namespace
}  // namespace tavn
