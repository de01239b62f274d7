// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Checks the helpers that prepare the text before the cursor for prediction. The first tests pin
// one cut rule: at most the last 64 UTF-16 units are kept, a surrogate pair is never split, and
// the document-start flag is lost once anything is dropped. The UTF-8 and reused-buffer paths are
// then held to that same rule by comparing them with the plainer ones. Later tests read the
// Chinese run at the end of such a context, what stands before it, and how text is quoted for
// JSON.
constexpr char16_t kHigh = 0xD83D;  // U+1F600 as a pair
constexpr char16_t kLow = 0xDE00;
// One character, but four UTF-8 bytes and two UTF-16 units, so a limit counted in the wrong
// measure gives a different cut.
const std::string kGrin = "\xF0\x9F\x98\x80";

// The result has head.size() + fill units. The head is what lies at the cut: {x, high, low} with a
// fill of 63 gives 66 units, so the last 64 begin at index 2, on the low half.
std::u16string units_of(std::u16string head, std::size_t fill, char16_t fill_unit) {
  std::u16string units = std::move(head);
  units.append(fill, fill_unit);
  return units;
}

TEST(HostTextTailUtf8, KeepsTheLast64UnitsAndNeverHalfAPair) {
  struct Case {
    const char* name;
    std::u16string units;
    bool document_start;
    std::string text;
    // The flag expected back: true only if document_start was passed as true and no unit was
    // dropped.
    bool flag;
  };
  // With x, high, low and 63 b the window opens on the low half, which is dropped too, leaving 63
  // units rather than 64. With x, y, high, low and 62 b it opens on the high half, so the pair
  // stays and 2 + 62 fills the window. A leading low half is dropped even from a three-unit text
  // that needs no cut, and that also clears the flag.
  const Case cases[] = {
      {"64 units keep the flag", units_of(u"", 64, u'a'), true, std::string(64, 'a'), true},
      {"65 units lose it and the first unit", units_of(u"b", 64, u'a'), true, std::string(64, 'a'), false},
      {"a cut between the halves drops the low one", units_of({u'x', kHigh, kLow}, 63, u'b'), true,
       std::string(63, 'b'), false},
      {"a cut before a pair keeps it", units_of({u'x', u'y', kHigh, kLow}, 62, u'b'), true,
       kGrin + std::string(62, 'b'), false},
      {"an uncut text beginning with a low half", {kLow, u'a', u'b'}, true, "ab", false},
      {"a pair decodes", {u'a', kHigh, kLow, 0x4F60}, true, "a" + kGrin + "\xE4\xBD\xA0", true},
      {"empty", u"", true, "", true},
      {"the flag is never set here", u"ab", false, "ab", false},
  };
  for (const Case& c : cases) {
    const auto tail = host_text_tail_utf8(c.units, c.document_start);
    // The result is dereferenced below, so a refusal has to end the test here.
    ASSERT_TRUE(tail.has_value()) << c.name;
    EXPECT_EQ(tail->text, c.text) << c.name;
    EXPECT_EQ(tail->document_start, c.flag) << c.name;
  }
}

TEST(HostTextTailUtf8, RefusesAnyOtherUnpairedHalf) {
  // These texts are far below 64 units, so no cut can remove the bad half. Only a low half in
  // first place is forgiven: a high half there still needs its low one, as {high, high, low}
  // shows.
  const std::u16string cases[] = {
      {u'a', kHigh},
      {u'a', kHigh, u'b'},
      {kHigh, kHigh, kLow},
      {u'a', kLow},
      {u'a', kHigh, kLow, kLow},
      // The dropped low half is only the first kept unit; the next one is unpaired.
      {kLow, kLow, u'a'},
  };
  for (const std::u16string& units : cases) {
    const auto tail = host_text_tail_utf8(units, true);
    ASSERT_FALSE(tail.has_value());
    EXPECT_EQ(tail.error(), invalid_nonleading_utf16_surrogate());
    EXPECT_EQ(tail.error().category, PredictionCategory::InvalidInput);
  }
}

// The UTF-8 paths cut without going through UTF-16; they must agree with the UTF-16 one.
TEST(HostTextTailFromUtf8, AgreesWithTheUtf16Cut) {
  struct Case {
    const char* name;
    std::string text;
    std::string tail;
    bool flag;
  };
  // A pair and these 62 fill the window exactly, so one more unit after them puts the cut inside
  // the pair.
  const std::string b62(62, 'b');
  // Units are counted, not bytes or characters: x, the pair, y and 62 b make 66, the window opens
  // on the low half, and y with 62 b is left. A mended byte drops nothing, so the flag survives
  // it. The literal before "3" is closed first because a hex escape takes in every hex digit that
  // follows it.
  const Case cases[] = {
      {"short", "\xE7\xAC\xAC" "3", "\xE7\xAC\xAC" "3", true},
      {"64 units", std::string(64, 'a'), std::string(64, 'a'), true},
      {"65 units", "z" + std::string(64, 'a'), std::string(64, 'a'), false},
      {"cut inside a pair", "x" + kGrin + "y" + b62, "y" + b62, false},
      {"cut before a pair", "xy" + kGrin + b62, kGrin + b62, false},
      {"pairs count two", kGrin + std::string(62, 'a'), kGrin + std::string(62, 'a'), true},
      {"three-byte characters count one", std::string(65, 'a').replace(0, 1, "\xE4\xBD\xA0"),
       std::string(64, 'a'), false},
      {"ill-formed bytes are mended", "a\xFF", "a\xEF\xBF\xBD", true},
  };
  for (const Case& c : cases) {
    const auto direct = host_text_tail_from_utf8(c.text, true);
    const auto through_utf16 = host_text_tail_utf8(utf16_units_next(c.text), true);
    ASSERT_TRUE(direct.has_value()) << c.name;
    ASSERT_TRUE(through_utf16.has_value()) << c.name;
    EXPECT_EQ(*direct, *through_utf16) << c.name;
    // Agreement alone would also hold if both paths were wrong in the same way, so the text and
    // flag are pinned too.
    EXPECT_EQ(direct->text, c.tail) << c.name;
    EXPECT_EQ(direct->document_start, c.flag) << c.name;
  }
}

TEST(ExtendPredictionContext, AppendsAndCutsByTheSameRule) {
  struct Case {
    const char* name;
    PredictionContext context;
    std::string more;
    PredictionContext expected;
  };
  const std::string b62(62, 'b');
  // The limit applies to the joined text: 60 + 5 units is 65, so one a goes and the flag with it.
  // A pair cut in half goes whole, whichever side it came from: 2 + 62 + 1 is 65 units, and 63
  // remain.
  const Case cases[] = {
      {"fits", {"\xE7\xAC\xAC" "3", true}, "\xE4\xB8\xAA", {"\xE7\xAC\xAC" "3\xE4\xB8\xAA", true}},
      {"fits without the flag", {"ab", false}, "c", {"abc", false}},
      {"nothing added", {"ab", true}, "", {"ab", true}},
      {"cut drops the flag", {std::string(60, 'a'), true}, "bcdef", {std::string(59, 'a') + "bcdef", false}},
      {"cut inside a pair of the context", {kGrin + b62, true}, "c", {b62 + "c", false}},
      {"cut inside a pair of the addition", {"", true}, "x" + kGrin + b62 + "y", {b62 + "y", false}},
  };
  for (const Case& c : cases) {
    const auto extended = extend_prediction_context(c.context, c.more);
    ASSERT_TRUE(extended.has_value()) << c.name;
    EXPECT_EQ(*extended, c.expected) << c.name;
  }
}

TEST(ContextExtension, GivesWhatExtendingTheContextGivesIntoOneReusedBuffer) {
  struct Case {
    const char* name;
    PredictionContext base;
    std::vector<std::string> more;  // extended by each in turn
  };
  const std::string b62(62, 'b');
  // Long additions come before short ones: 70 c leave 64 c without the flag, and "d" must then
  // bring back the base's text and its flag. In the unfinished base, E4 B8 followed by AD is one
  // whole character, so mending the base before joining would give another result.
  const Case cases[] = {
      {"fits, then is cut", {"\xE7\xAC\xAC" "3", true}, {"\xE4\xB8\xAA", "", std::string(70, 'c'), "d"}},
      {"cut inside a pair of the base", {kGrin + b62, true}, {"c", "", kGrin}},
      {"cut inside a pair of the addition", {"", true}, {"x" + kGrin + b62 + "y", "z"}},
      // Ill-formed parts are mended whole: an addition may finish what the base left open.
      {"ill-formed addition", {"ab", true}, {"\xFF", "c", "\xE4\xB8", "\x80\x80"}},
      {"base finished by the addition", {"a\xE4\xB8", true}, {"\xAD", "b", "\xAD\xAD"}},
      {"ill-formed base", {"\xC0" + std::string(63, 'a'), true}, {"", "b", kGrin}},
  };
  // Longer than any result may be, and shared by all cases, so text or a flag that extend fails to
  // overwrite shows up as a mismatch.
  PredictionContext out{std::string(100, 'z'), true};  // what an earlier request left
  for (const Case& c : cases) {
    const ContextExtension extension(c.base);
    for (const std::string& more : c.more) {
      extension.extend(more, out);
      // Expected from the base alone: additions do not pile up from one turn to the next.
      const auto expected = extend_prediction_context(c.base, more);
      ASSERT_TRUE(expected.has_value()) << c.name;
      EXPECT_EQ(out, *expected) << c.name << " + " << more.size() << " bytes";
    }
  }
}

// 我们 你好。 第 个 and the digits as the cases below use them.
const std::string kWe = "\xE6\x88\x91\xE4\xBB\xAC";
const std::string kHello = "\xE4\xBD\xA0\xE5\xA5\xBD";
const std::string kFullStop = "\xE3\x80\x82";
// U+3000, a blank outside ASCII.
const std::string kIdeographicSpace = "\xE3\x80\x80";
const std::string kDi = "\xE7\xAC\xAC";
const std::string kGe = "\xE4\xB8\xAA";
const std::string kFullwidthThree = "\xEF\xBC\x93";

TEST(TrailingHanRun, IsTheLongestChineseSuffix) {
  struct Case {
    const char* name;
    PredictionContext context;
    std::string run;
    // True only if the run reaches back to the front of the text and the context has its flag. An
    // empty run after "a" therefore does not start the document, while an empty text with the flag
    // does.
    bool starts_document;
  };
  const Case cases[] = {
      {"after a digit", {kDi + "3" + kGe, true}, kGe, false},
      {"whole text with the flag", {kWe, true}, kWe, true},
      {"whole text without it", {kWe, false}, kWe, false},
      {"empty with the flag", {"", true}, "", true},
      {"empty without it", {"", false}, "", false},
      {"text ending in another character", {kWe + "a", true}, "", false},
      {"after a space", {kHello + kFullStop + " " + kWe, false}, kWe, false},
      // U+3400 is outside the table, U+3447 and U+20164 inside it.
      {"extension A outside the table", {"\xE3\x90\x80" + kWe, true}, kWe, false},
      {"extension A inside the table", {"\xE3\x91\x87" + kWe, true}, "\xE3\x91\x87" + kWe, true},
      {"above the BMP", {"a\xF0\xA0\x85\xA4", true}, "\xF0\xA0\x85\xA4", false},
      {"U+3007", {"\xE3\x80\x87", true}, "\xE3\x80\x87", true},
      {"an ill-formed byte", {"\xFF" + kWe, true}, kWe, false},
  };
  for (const Case& c : cases) {
    const HanRun run = trailing_han_run(c.context);
    EXPECT_EQ(run.text, c.run) << c.name;
    EXPECT_EQ(run.starts_document, c.starts_document) << c.name;
    // Equal end pointers show that the run points into the context's own text, even when it is
    // empty, so it must not be used after that text is changed or destroyed.
    EXPECT_EQ(run.text.data() + run.text.size(), c.context.text.data() + c.context.text.size())
        << c.name << ": a slice of the context's text";
  }
}

TEST(HanRunStartsSentence, LooksPastBlanksAtTheLastCharacter) {
  struct Case {
    const char* name;
    PredictionContext context;
    bool starts;
  };
  // Blanks before the run are skipped and the first other character decides: in the first row
  // U+3000 and the space are passed and the full stop answers. Line feed and carriage return end a
  // sentence, so they must not be skipped as blanks. The flag counts only when nothing at all
  // precedes the run; blanks alone give false even with it.
  const Case cases[] = {
      {"full stop, space, ideographic space", {kHello + kFullStop + " " + kIdeographicSpace + kWe, false}, true},
      {"letters", {"abc" + kWe, true}, false},
      {"alone with the flag", {kWe, true}, true},
      {"alone without it", {kWe, false}, false},
      {"empty with the flag", {"", true}, true},
      {"empty without it", {"", false}, false},
      {"only blanks before the run", {" \t" + kIdeographicSpace + kWe, true}, false},
      {"ASCII full stop", {"end." + kWe, true}, false},
      {"ASCII comma", {"end," + kWe, true}, false},
      {"exclamation mark", {"a!" + kWe, false}, true},
      {"semicolon", {"a;" + kWe, false}, true},
      {"question mark", {"a?" + kWe, false}, true},
      {"line feed", {"a\n" + kWe, false}, true},
      {"carriage return and tab", {"a\r\t" + kWe, false}, true},
      {"ellipsis", {"a\xE2\x80\xA6" + kWe, false}, true},
      {"fullwidth exclamation mark", {"a\xEF\xBC\x81" + kWe, false}, true},
      {"fullwidth semicolon", {"a\xEF\xBC\x9B" + kWe, false}, true},
      {"fullwidth question mark", {"a\xEF\xBC\x9F" + kWe, false}, true},
      {"empty run after a full stop", {kHello + kFullStop, false}, true},
      {"empty run after letters", {kHello + kFullStop + "ab", true}, false},
      {"a blank between Chinese runs", {kHello + " " + kWe, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(han_run_starts_sentence(c.context), c.starts) << c.name;
}

TEST(HanRunAfterDigit, LooksAtTheCharacterRightBeforeTheRun) {
  struct Case {
    std::string text;
    bool after_digit;
  };
  // No blank is skipped here, unlike in the sentence test, so "3 " before the run gives false.
  // Both digit ranges are tested at their two ends.
  const Case cases[] = {
      {kDi + "3" + kGe, true},
      {kDi + kFullwidthThree + kGe, true},
      {"0" + kGe, true},
      {"9" + kGe, true},
      {"\xEF\xBC\x90" + kGe, true},          // fullwidth 0
      {"\xEF\xBC\x99" + kGe, true},          // fullwidth 9
      {"\xEF\xBC\x9A" + kGe, false},         // fullwidth colon, just past the digits
      {"/" + kGe, false},                    // just before "0"
      {"3 " + kGe, false},
      {kGe, false},
      {"", false},
      {kDi + "3", true},                     // an empty run right after the digit
  };
  for (const Case& c : cases) EXPECT_EQ(han_run_after_digit(c.text), c.after_digit) << c.text;
}

TEST(ContextRun, OneWalkGivesTheRunItsSentenceStartAndTheDigitBeforeIt) {
  struct Case {
    const char* name;
    PredictionContext context;
    std::string run;
    bool starts_document;
    bool starts_sentence;
    bool after_digit;
  };
  // The two answers look at different characters. With a full stop, "3" and a space before the
  // run, the sentence check skips the space and meets the digit, while the digit check stops at
  // the space, so both are false.
  const Case cases[] = {
      {"alone with the flag", {kWe, true}, kWe, true, true, false},
      {"alone without it", {kWe, false}, kWe, false, false, false},
      {"after a digit", {kDi + "3" + kGe, true}, kGe, false, false, true},
      {"after a fullwidth digit after a full stop", {kFullStop + kFullwidthThree + kGe, true}, kGe, false, false, true},
      {"after a full stop and a space", {"3" + kFullStop + " " + kWe, true}, kWe, false, true, false},
      {"after a digit and a space", {kFullStop + "3 " + kWe, false}, kWe, false, false, false},
      {"empty run after a digit", {kDi + "3", true}, "", false, false, true},
      {"empty run after a full stop", {kHello + kFullStop, false}, "", false, true, false},
      {"empty", {"", true}, "", true, true, false},
  };
  for (const Case& c : cases) {
    const ContextRun run = context_run(c.context);
    EXPECT_EQ(run.run.text, c.run) << c.name;
    EXPECT_EQ(run.run.starts_document, c.starts_document) << c.name;
    EXPECT_EQ(run.starts_sentence, c.starts_sentence) << c.name;
    EXPECT_EQ(run.after_digit, c.after_digit) << c.name;
    EXPECT_EQ(run.run.text.data() + run.run.text.size(), c.context.text.data() + c.context.text.size())
        << c.name << ": a slice of the context's text";
  }
}

TEST(HasNonHanCharacter, FindsAnyCharacterOutsideTheTable) {
  struct Case {
    std::string text;
    bool found;
  };
  // The table decides, not the script: U+3400 is a Chinese character yet counts as found. An
  // ill-formed byte counts as well.
  const Case cases[] = {
      {"", false},
      {kWe, false},
      {"\xE3\x80\x87\xF0\xA0\x85\xA4", false},  // U+3007, U+20164
      {kWe + "a", true},
      {"\xE3\x90\x80", true},                   // U+3400
      {kWe + kFullStop, true},
      {kWe + "\xFF", true},
  };
  for (const Case& c : cases) EXPECT_EQ(has_non_han_character(c.text), c.found) << c.text;
}

TEST(JsonQuoteStringCtl, EscapesOnlyWhatJsonNeeds) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // Tab, line feed and carriage return get short escapes; other characters below 0x20 get four
  // lowercase hex digits, even 08 and 0C, for which JSON has short forms. 7F, the slash and
  // non-ASCII text pass unchanged. The NUL row gives its length because a string built from the
  // literal alone would be empty.
  const Case cases[] = {
      {"", R"("")"},
      {"a\tb\nc\rd", R"("a\tb\nc\rd")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"\x1F", R"("\u001f")"},
      {"\x08\x0C", R"("\u0008\u000c")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\x7F", "\"\x7F\""},
      {"a/b", R"("a/b")"},
      {kWe + kGrin, "\"" + kWe + kGrin + "\""},
  };
  // The quoted form labels a failure, since the raw text may hold control characters.
  for (const Case& c : cases) EXPECT_EQ(json_quote_string_ctl(c.text), c.quoted) << c.quoted;
}

}  // namespace
}  // namespace tavn
