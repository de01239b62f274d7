// SPDX-License-Identifier: Apache-2.0
#include "session_choice/typing_aids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"
#include "keymap/key_codes.h"
#include "language/case_suffix.h"
#include "rules_fixture.h"

namespace tavn {
namespace {

using testdata::named_key;
using testdata::rules_session;
using testdata::set_recent;

// Drives the typing aids on their own: each test builds a session with rules_session, plants the
// text before the caret through set_recent or the session's fields, and calls the aid. It then
// checks two things, the outcome (eaten, commit_text, delete_before) and the state left in the
// session, such as candidate rows, context texts or enter_text. Some aids are called directly,
// others through digit_key or after_key_aids, where the key and its modifiers decide whether the
// aid runs at all. Tables of cases build a fresh session per row, so nothing carries over from one
// row to the next.
std::vector<std::string> row_texts(const InputSession& session) {
  std::vector<std::string> texts;
  for (const SessionRow& row : session.candidates) texts.push_back(row.cand.text);
  return texts;
}

// Takes the virtual key and scan code from the main-row key's name, so a keypad digit cannot be
// sent through here; those tests call digit_key with their own codes. An empty result means that
// digit_key did not handle the key.
std::optional<KeyOutcome> digit(InputSession& session, std::uint32_t n, std::uint32_t mods = 0) {
  const KeyName& key = named_key("Digit" + std::to_string(n));
  return digit_key(session, n, key.vk, key.scan, mods);
}

TEST(CaseSuffixPicker, TheFittingSuffixComesFirst) {
  struct Case {
    const char* word;
    std::uint32_t digit;
    const char* first;
  };
  // Two properties of the last word choose the form: vowel class and ending. For digit 1 after a
  // masculine word, a vowel ending gives ᠶᠢᠨ, n gives ᠤ and another consonant gives ᠤᠨ.
  const Case cases[] = {
      {"ᠭᠡᠷ", 1, "ᠦᠨ"},    // feminine, consonant
      {"ᠠᠬᠠ", 1, "ᠶᠢᠨ"},   // masculine, vowel
      {"ᠠᠬᠠ", 9, "ᠠᠴᠠ"},
      {"ᠭᠡᠷ", 9, "ᠡᠴᠡ"},
      {"ᠠᠳ", 3, "ᠲᠤ"},     // masculine, hard ending
      {"ᠠᠯ", 3, "ᠳᠤ"},
      {"ᠡᠳ", 3, "ᠲᠦ"},
      {"ᠡᠯ", 8, "ᠳᠡᠬᠢ"},
      {"ᠠᠰ", 6, "ᠲᠠᠭᠠᠨ"},
      {"ᠠᠨ", 1, "ᠤ"},      // masculine, n
      {"ᠡᠨ", 1, "ᠦ"},
      {"ᠠᠯ", 1, "ᠤᠨ"},
      {"ᠠᠬᠠ", 2, "ᠶᠢ"},
      {"ᠭᠡᠷ", 2, "ᠢ"},
      {"ᠠᠬᠠ", 4, "ᠪᠠᠷ"},
      {"ᠠᠯ", 4, "ᠢᠶᠠᠷ"},
      {"ᠡᠭᠡ", 5, "ᠪᠡᠨ"},
      {"ᠭᠡᠷ", 5, "ᠢᠶᠡᠨ"},
      {"ᠠᠯ", 7, "ᠤᠳ"},
      {"ᠠᠨ", 7, "ᠨᠤᠭᠤᠳ"},  // after n the n-form stays
      {"ᠡᠯ", 7, "ᠦᠳ"},
      {"ᠢᠯ", 1, "ᠦᠨ"},      // i is neither: neutral takes the feminine forms
      {"ᠪᠢᠴᠢᠭ", 3, "ᠲᠦ"},
      {"ᠣᠷᠢ", 1, "ᠶᠢᠨ"},
      {"ᠬᠠᠷ\u180B", 1, "ᠤᠨ"},  // selectors and joiners belong to the word
      {"ᠨᠣᠮ ᠭᠡᠷ", 1, "ᠦᠨ"},  // only the last word counts
      {"ᠭᠡᠷ ", 1, "ᠦᠨ"},      // an empty last word: neutral, no vowel ending
      {"abc", 1, "ᠶᠢᠨ"},      // no Mongolian letter: neutral, vowel ending
      {"abc", 9, "ᠡᠴᠡ"},
  };
  for (const Case& c : cases) {
    std::u32string word;
    // take_code_point shortens rest as it reads, which is what ends the loop. The picker works on
    // code points, while the table holds UTF-8.
    for (std::string_view rest = c.word; !rest.empty();) word.push_back(take_code_point(rest));
    const auto alternatives = case_suffix_alternatives(c.digit, word);
    // Has to stop the test here: front() below is undefined on an empty list.
    ASSERT_FALSE(alternatives.empty()) << c.word << " " << c.digit;
    std::string first;
    append_code_points(first, alternatives.front());
    EXPECT_EQ(first, c.first) << c.word << " " << c.digit;
  }
  // Digit 0 has no suffixes, whatever the word.
  EXPECT_TRUE(case_suffix_alternatives(0, U"").empty());
  // The word only changes which form leads; the other forms of the genitive stay on offer, five in
  // total.
  EXPECT_EQ(case_suffix_alternatives(1, U"ᠭᠡᠷ").size(), 5u);
}

TEST(CaseSuffixPicker, ADigitOpensThePickerOnTheWordBeforeTheCaret) {
  auto session = rules_session(Language::Mvf);
  set_recent(*session, U"ᠭᠡᠷ");
  // A stale row and a selection of 1 are planted so that the checks below show the picker
  // replacing the list and moving the selection back to 0.
  session->candidates = {SessionRow{}};
  session->selected_index = 1;
  const auto outcome = digit(*session, 1);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->eaten);
  // Opening the picker uses up the key but writes nothing: the digit itself must not reach the
  // text, and the suffix is still to be chosen.
  EXPECT_FALSE(outcome->commit_text.has_value());
  // Each row carries U+202F, the narrow no-break space that joins a suffix to its word, in front
  // of the bare form that case_suffix_alternatives returns.
  EXPECT_EQ(row_texts(*session), (std::vector<std::string>{"\u202Fᠦᠨ", "\u202Fᠶᠢᠨ", "\u202Fᠤᠨ", "\u202Fᠤ", "\u202Fᠦ"}));
  EXPECT_TRUE(session->candidate_focus);
  EXPECT_EQ(session->selected_index, 0u);
  for (std::size_t i = 0; i < session->candidates.size(); ++i) {
    const SessionRow& row = session->candidates[i];
    EXPECT_EQ(row.kind, SessionRowKind::CaseSuffix);
    EXPECT_EQ(row.cand.score, 1.0);
    // The two numbers differ in meaning: picker_digit is the key that opened the list, 1 on each
    // row here, while picker_label counts the rows from 1 to 5.
    EXPECT_EQ(row.picker_digit, 1u);
    EXPECT_EQ(row.picker_label, i + 1);
  }

  // The host's text wins over the recent characters, read as Unicode when it holds glyph codes.
  auto host = rules_session(Language::Mvf);
  set_recent(*host, U"ᠭᠡᠷ");
  // The two sources disagree on purpose: the recent ᠭᠡᠷ would put ᠡᠴᠡ first for digit 9, the
  // host's ᠠᠬᠠ puts ᠠᠴᠠ first, so the order of the rows tells which word was read.
  host->host_context = PredictionContext{unicode_to_menksoft_text("ᠠᠬᠠ"), false};
  digit(*host, 9);
  EXPECT_EQ(row_texts(*host), (std::vector<std::string>{"\u202Fᠠᠴᠠ", "\u202Fᠡᠴᠡ"}));
}

TEST(CaseSuffixPicker, OnlyPlainMainRowDigitsWithNothingComposedOpenIt) {
  // Reports whether a digit key opens the picker on a fresh session with a word before the caret,
  // after change has altered that session. A vk of 0 means the digit's own main-row key; the scan
  // code stays the main-row one in either case.
  const auto opens = [](const std::function<void(InputSession&)>& change, std::uint32_t n, std::uint32_t mods,
                        std::uint32_t vk = 0) {
    auto session = rules_session(Language::Mvf);
    set_recent(*session, U"ᠭᠡᠷ");
    change(*session);
    const KeyName& key = named_key("Digit" + std::to_string(n));
    (void)digit_key(*session, n, vk != 0 ? vk : key.vk, key.scan, mods);
    // Judged by the kind of the first row, not by the outcome, because digit_key can also answer
    // with punctuation or a full-width digit without opening the picker.
    return !session->candidates.empty() && session->candidates.front().kind == SessionRowKind::CaseSuffix;
  };
  const auto nothing = [](InputSession&) {};
  EXPECT_TRUE(opens(nothing, 5, 0));
  // Caps Lock is a state, not a held modifier, so it does not block the picker as Shift does.
  EXPECT_TRUE(opens(nothing, 5, kModCapsLock));
  EXPECT_FALSE(opens(nothing, 0, 0));
  EXPECT_FALSE(opens(nothing, 5, kModShift));
  // The scan code is still that of the main-row 5, so the virtual key alone is what marks this as
  // a keypad digit.
  EXPECT_FALSE(opens(nothing, 5, 0, kVkNumpad0 + 5));
  EXPECT_FALSE(opens([](InputSession& s) { s.composing = "a"; }, 5, 0));
  EXPECT_FALSE(opens([](InputSession& s) { s.candidate_focus = true; }, 5, 0));
  EXPECT_FALSE(opens([](InputSession& s) { s.language = Language::Zh; }, 5, 0));
}

TEST(DigitKey, FullWidthDigitsInZhAndThePunctuationKeyOtherwise) {
  auto full = rules_session(Language::Zh, [](Settings& s) { s.zh_fullwidth_ascii = true; });
  // Kept to show that one committed digit raises the revision by exactly one.
  const std::uint64_t revision = full->query_revision;
  auto outcome = digit(*full, 3);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->eaten);
  EXPECT_EQ(outcome->commit_text, "\uFF13");
  EXPECT_EQ(full->query_revision, revision + 1);
  outcome = digit_key(*full, 7, kVkNumpad0 + 7, 0x47, kModShift);  // a keypad digit with Shift still counts
  EXPECT_EQ(outcome->commit_text, "\uFF17");
  // Shift+1 is no digit key: the layout's "！".
  EXPECT_EQ(digit(*full, 1, kModShift)->commit_text, "！");
  // With letters in composition the full-width branch no longer applies, although the setting is
  // still on, and the key falls through to the layout.
  full->composing = "ni";
  EXPECT_EQ(digit(*full, 3), std::nullopt);  // Digit3 has nothing in the zh layout

  auto mn = rules_session(Language::MnCyrl);
  EXPECT_EQ(digit(*mn, 3)->commit_text, "\"\"");  // the layout's quote, closed as a pair
}

TEST(NumberTracking, ConsecutiveDigitKeysBuildOneContextText) {
  auto session = rules_session(Language::Zh);
  session->committed_words = {"我们"};
  for (const char* d : {"1", "2", "3"}) {
    // The counter must go up before each call, as it does for a real key: digits join only if the
    // counter is one past digits_mark. Here the marks run 1, 2, 3 and the entry grows to "123".
    ++session->keystroke_counter;
    record_digits(*session, d);
  }
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{"123"}));
  EXPECT_TRUE(session->committed_words.empty());
  EXPECT_EQ(session->digits_mark, 3u);

  // The counter goes from 3 to 5 while the mark is still 3, so "4" is not adjacent and starts an
  // entry of its own.
  session->keystroke_counter += 2;  // a key between: a new number
  record_digits(*session, "4");
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{"123", "4"}));

  ++session->keystroke_counter;
  // Leaves the mark at 5 too. The next digit comes at 7, two past it, and so opens a new entry
  // instead of joining "4".
  record_digits(*session, "x");  // no digit: nothing recorded
  ++session->keystroke_counter;
  record_digits(*session, "٣");  // numeric above U+00B1
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{"123", "4", "٣"}));
  ++session->keystroke_counter;
  // Counter 8 directly follows the mark of 7, so this character is appended to the entry before
  // it.
  record_digits(*session, "²");  // U+00B2 is numeric and above U+00B1
  EXPECT_EQ(session->context_texts.back(), "٣²");

  // The first key of a session continues no number: a mark of 0 means none.
  auto fresh = rules_session(Language::MnCyrl);
  fresh->context_texts = {"x"};
  fresh->committed_words = {"w"};
  // The risky value: 1 is one past the unset mark of 0, so without the special meaning of 0 the
  // digit would be glued to "x" as "x5".
  fresh->keystroke_counter = 1;
  record_digits(*fresh, "5");
  EXPECT_EQ(fresh->context_texts, (std::deque<std::string>{"x", "5"}));
  EXPECT_EQ(fresh->committed_words, (std::vector<std::string>{"w"}));  // only zh empties them
}

TEST(ListPrefix, TheNextNumberWithTheSameSeparator) {
  struct Case {
    std::optional<std::string> line;
    std::optional<std::string> prefix;
  };
  // The number is read as a value and raised by one, so "007." leads to "8." without the zeros. A
  // space after the separator is repeated only if the line has one: "12. item" gives "13. ",
  // "998." gives "999.". The result may not pass 999, and the line must begin with digits followed
  // directly by an accepted separator, which the ASCII comma is not.
  const Case cases[] = {
      {"12. item", "13. "},  {"3、a", "4、"},      {"998.", "999."},    {"999.", std::nullopt},
      {"1000.", std::nullopt}, {"007. x", "8. "}, {"5。 ", "6。 "},      {"7．z", "8．"},
      {"12", std::nullopt},  {"a1.", std::nullopt}, {".", std::nullopt}, {"1,", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto session = rules_session(Language::Zh);
    session->word_buffer = c.line;
    EXPECT_EQ(next_list_prefix(*session), c.prefix) << c.line.value_or("<none>");
  }
}

TEST(ListPrefix, EnterKeepsThePrefixForItsRelease) {
  auto session = rules_session(Language::Latin);
  session->word_buffer = "12. item";
  // A default outcome is not eaten, which stands for an Enter that goes on to the application;
  // only then does a new line begin that needs a prefix.
  KeyOutcome passed;
  after_key_aids(*session, passed, kVkReturn, 0);
  EXPECT_EQ(session->enter_text, "13. ");

  // Cleared first, or the prefix from above would hide whether the next two calls set one. An
  // eaten Enter and Shift+Enter must both leave it empty.
  session->enter_text.reset();
  KeyOutcome eaten;
  eaten.eaten = true;
  after_key_aids(*session, eaten, kVkReturn, 0);
  after_key_aids(*session, passed, kVkReturn, kModShift);
  EXPECT_EQ(session->enter_text, std::nullopt);

  auto off = rules_session(Language::Latin, [](Settings& s) { s.auto_numbering = false; });
  off->word_buffer = "12. item";
  after_key_aids(*off, passed, kVkReturn, 0);
  EXPECT_EQ(off->enter_text, std::nullopt);
}

TEST(DoubleSpacePeriod, TheSentenceEndOfEachLanguageReplacesTheSpace) {
  struct Case {
    Language language;
    std::function<void(Settings&)> change;
    std::optional<std::string> commit;
  };
  // The commit brings its own trailing space, except for the full-width "。", which takes none. In
  // Menksoft mode the Mongolian full stop is committed in glyph codes.
  const Case cases[] = {
      {Language::Latin, {}, ". "},
      {Language::MnCyrl, {}, ". "},
      {Language::Zh, {}, "。"},
      {Language::Zh, [](Settings& s) { s.zh_punct_chinese = false; }, ". "},
      {Language::Mvf, {}, "\u1803 "},
      {Language::Mvf, [](Settings& s) { s.mongolian_encoding_mode = MongolianEncodingMode::Menksoft; },
       unicode_to_menksoft_text("\u1803 ")},
      {Language::Latin, [](Settings& s) { s.double_space_period = false; }, std::nullopt},
  };
  for (const Case& c : cases) {
    auto session = rules_session(c.language, c.change);
    set_recent(*session, U"word ");
    session->context_texts = {"word"};
    session->committed_words = {"word"};
    // Context, words and mark are all filled beforehand, so that the checks below can see the
    // sentence end clearing them.
    session->digits_mark = 4;
    const auto outcome = double_space_period(*session, 0);
    ASSERT_EQ(outcome.has_value(), c.commit.has_value()) << language_code(c.language);
    // The row with the setting off has no outcome to look into and ends here.
    if (!outcome) continue;
    EXPECT_TRUE(outcome->eaten);
    EXPECT_EQ(outcome->commit_text, c.commit) << language_code(c.language);
    // Removes the first space; the second is never typed, as its key is eaten. "word " thus
    // becomes "word. ".
    EXPECT_EQ(outcome->delete_before, 1u);
    EXPECT_TRUE(session->context_texts.empty());
    EXPECT_TRUE(session->committed_words.empty());
    EXPECT_EQ(session->digits_mark, 0u);
  }
}

TEST(DoubleSpacePeriod, OnlyASpaceAfterALetterOrDigit) {
  struct Case {
    std::u32string recent;
    std::string recent_text;
    std::uint32_t mods;
    bool applies;
  };
  // The last character must be a space and the one before it a letter or a number in the Unicode
  // sense, so "½" counts while "©", a comma or another space does not.
  const Case cases[] = {
      {U"a ", "", 0, true},       {U"7 ", "", 0, true},        {U"中 ", "", 0, true},   {U"٣ ", "", 0, true},
      {U"½ ", "", 0, true},       {U"© ", "", 0, false},       {U", ", "", 0, false},   {U"  ", "", 0, false},
      {U"a", "", 0, false},       {U"a ", "", kModShift, false}, {U"a ", "", kModCtrl, false},
      {U"a ", "", kModCapsLock, true},
      {U" ", "xa ", 0, true},     // fewer than two recent characters: the recent text
      {U"", "ab", 0, false},      {U"", "", 0, false},
  };
  for (const Case& c : cases) {
    auto session = rules_session(Language::Latin);
    set_recent(*session, c.recent);
    session->recent_text = c.recent_text;
    EXPECT_EQ(double_space_period_applies(*session, c.mods), c.applies)
        << static_cast<std::uint32_t>(c.recent.empty() ? 0 : c.recent[0]) << " " << c.recent_text;
  }
}

TEST(SymbolConversion, ChinesePunctuationAfterADigitAndASpaceAfterAScriptLetter) {
  struct Case {
    Language language;
    std::function<void(Settings&)> change;
    std::u32string recent;
    std::optional<SymbolConversion> conversion;
  };
  const auto mixed_off = [](Settings& s) { s.auto_space_mixed = false; };
  // The first number is how many characters to delete, the second the one to insert. "1。" swaps
  // its mark for ".", while a letter at the end deletes nothing and gains a space. In zh that
  // space needs only one of auto_space_mixed and zh_space_digit. The two MnCyrl letters look
  // alike, but the first is Cyrillic and the second Latin, which gets no space.
  const Case cases[] = {
      {Language::Zh, {}, U"1。", SymbolConversion{1, U'.'}},
      {Language::Zh, {}, U"9，", SymbolConversion{1, U','}},
      {Language::Zh, {}, U"0：", SymbolConversion{1, U':'}},
      {Language::Zh, {}, U"5；", SymbolConversion{1, U';'}},
      {Language::Zh, {}, U"a。", std::nullopt},
      {Language::Zh, [](Settings& s) { s.symbol_autoconvert = false; }, U"1。", std::nullopt},
      {Language::MnCyrl, {}, U"1。", std::nullopt},
      {Language::Zh, {}, U"中", SymbolConversion{0, U' '}},
      {Language::Zh, mixed_off, U"中", SymbolConversion{0, U' '}},  // zh_space_digit
      {Language::Zh, [](Settings& s) { s.auto_space_mixed = false; s.zh_space_digit = false; }, U"中", std::nullopt},
      {Language::MnCyrl, {}, U"а", SymbolConversion{0, U' '}},
      {Language::MnCyrl, mixed_off, U"а", std::nullopt},
      {Language::MnCyrl, {}, U"a", std::nullopt},
      {Language::MnCyrl, {}, U"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto session = rules_session(c.language, c.change);
    set_recent(*session, c.recent);
    EXPECT_EQ(symbol_convert(*session), c.conversion) << language_code(c.language);
  }
  // From the recent text when fewer than two characters are known.
  auto session = rules_session(Language::Zh);
  session->recent_text = "第1。";
  EXPECT_EQ(symbol_convert(*session), (SymbolConversion{1, U'.'}));
}

TEST(SymbolConversion, RunsOnDigitKeysThatReachTheApplication) {
  auto session = rules_session(Language::Zh);
  set_recent(*session, U"1。");
  KeyOutcome passed;
  // The outcome is changed in place: the replacement is added to a key that still goes through, so
  // "1。" followed by 2 ends up as "1.2".
  after_key_aids(*session, passed, kVkDigit0 + 2, 0);
  EXPECT_EQ(passed.delete_before, 1u);
  EXPECT_EQ(passed.commit_text, ".");

  KeyOutcome keypad;
  // Shift rules out a main-row digit, as checked below, but not a keypad one.
  after_key_aids(*session, keypad, kVkNumpad0 + 2, kModShift);
  EXPECT_EQ(keypad.commit_text, ".");

  // The outcome is taken by value, so each check works on its own copy. The session still ends in
  // "1。", so a conversion is available each time and only the key or the outcome can hold it back.
  const auto untouched = [&](KeyOutcome outcome, std::uint32_t vk, std::uint32_t mods) {
    const std::optional<std::string> before = outcome.commit_text;
    after_key_aids(*session, outcome, vk, mods);
    return outcome.commit_text == before && outcome.delete_before == 0;
  };
  KeyOutcome eaten;
  eaten.eaten = true;
  EXPECT_TRUE(untouched(eaten, kVkDigit0 + 2, 0));
  KeyOutcome committing;
  // Text already waiting to be committed must not be overwritten by the conversion.
  committing.commit_text = "x";
  EXPECT_TRUE(untouched(committing, kVkDigit0 + 2, 0));
  EXPECT_TRUE(untouched(KeyOutcome{}, kVkDigit0 + 2, kModShift));
  EXPECT_TRUE(untouched(KeyOutcome{}, 'A', 0));
}

}  // namespace
}  // namespace tavn
