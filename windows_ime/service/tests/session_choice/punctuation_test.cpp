// SPDX-License-Identifier: Apache-2.0
#include "session_choice/punctuation.h"

#include <gtest/gtest.h>

#include <string>

#include "ime_core/base/utf8.h"
#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"
#include "keymap/key_codes.h"
#include "keymap/layout_rules.h"
#include "rules/punctuation_tables.h"
#include "rules_fixture.h"
#include "session/commit_records.h"
#include "settings/output_encoding.h"

namespace tavn {
namespace {

using testdata::named_key;
using testdata::rules_session;
using testdata::set_recent;

// Runs one key through punctuation_key on the given session. named_key throws on an unknown name,
// so a misspelt key fails the test loudly and can't pass for an unhandled key, which comes back as
// nullopt.
std::optional<KeyOutcome> press(InputSession& session, std::string_view name, std::uint32_t mods = 0) {
  const KeyName& key = named_key(name);
  return punctuation_key(session, key.vk, key.scan, mods);
}

// The commit a key makes; "<none>" when the key is not handled, "<composing>" when it composes.
std::string committed(InputSession& session, std::string_view name, std::uint32_t mods = 0) {
  // The key really acts on the session, so successive calls build on each other: KeyN and then
  // KeyI leave "ni" composing. The outcome is tested before it is dereferenced, and EXPECT rather
  // than ASSERT is used because ASSERT can't return from a function with a result.
  const auto outcome = press(session, name, mods);
  if (!outcome) return "<none>";
  EXPECT_TRUE(outcome->eaten);
  if (!outcome->commit_text) return "<composing>";
  return *outcome->commit_text;
}

TEST(PunctuationTables, ChineseMarksInAscii) {
  // Several marks share one ASCII form: ， and 、 both become a comma, and opening and closing
  // quotes lose their direction. The doubled marks …… and —— are single entries, giving three dots
  // and one hyphen.
  const std::pair<const char*, const char*> rows[] = {
      {"，", ","}, {"。", "."}, {"？", "?"}, {"！", "!"}, {"：", ":"}, {"；", ";"},
      {"、", ","}, {"（", "("}, {"）", ")"}, {"“", "\""}, {"”", "\""}, {"‘", "'"},
      {"’", "'"},  {"《", "<"}, {"》", ">"}, {"……", "..."}, {"——", "-"}, {"～", "~"},
  };
  for (const auto& [from, to] : rows) EXPECT_EQ(chinese_punct_to_ascii(from), to) << from;
  // The lookup takes the whole string as one mark. Half of a doubled mark, a repeated comma, a
  // bracket without an entry, a mark that is already ASCII and an empty string all give nullopt,
  // which differs from an empty replacement.
  for (const char* other : {"…", "—", "，，", "【", ",", ""}) EXPECT_EQ(chinese_punct_to_ascii(other), std::nullopt) << other;
}

TEST(PunctuationTables, PairsClosingMarksAndMirrors) {
  const std::pair<const char*, const char*> pairs[] = {
      {"\"", "\""}, {"'", "'"},   {"(", ")"},   {"[", "]"},   {"{", "}"},   {"（", "）"}, {"【", "】"},
      {"「", "」"}, {"『", "』"}, {"《", "》"}, {"〈", "〉"}, {"“", "”"}, {"‘", "’"},
  };
  // The straight quotes close with themselves, so for them the closing mark can't be told from the
  // opening one by its text.
  for (const auto& [open, close] : pairs) EXPECT_EQ(closing_pair(open), close) << open;
  // Only a whole opening mark has a partner. A closing mark has none, and neither does "<",
  // although 《 and 〈 do; "((" shows that the first character alone is not enough.
  for (const char* other : {"((", "<", ")", "”", "a", ""}) EXPECT_EQ(closing_pair(other), std::nullopt) << other;

  // A UTF-32 literal makes each element one whole mark, whatever its UTF-8 length. The loop below
  // then encodes each one, because the function under test takes UTF-8 text.
  const std::u32string_view marks = U".,!?;:…，。！？；：、،؛؟۔)]}）］｝〉》」』】〕〗〙〛’”»›";
  for (const char32_t c : marks) {
    std::string text;
    append_utf8(text, c);
    EXPECT_TRUE(is_closing_or_trailing_mark(text)) << text;
  }
  // Exactly one mark is accepted, so ".." is refused. "\xFF" can never occur in valid UTF-8 and
  // must give a plain false as well.
  for (const char* other : {"..", "(", "«", "a", "", " ", "\xFF"}) EXPECT_FALSE(is_closing_or_trailing_mark(other)) << other;

  // The two strings are matched by index, so they must keep the same length and order: from[0] is
  // "(" and to[0] is ")". Each bracket occurs in both directions.
  const std::u32string_view from = U"()[]{}<>";
  const std::u32string_view to = U")(][}{><";
  for (std::size_t i = 0; i < from.size(); ++i) EXPECT_EQ(mirrored_bracket(from[i]), to[i]);
  EXPECT_EQ(mirrored_bracket(U'|'), std::nullopt);
}

TEST(MirrorRule, KeysWithoutAnEntryTypeTheirMirroredUsBracket) {
  auto layout = load_layout_spec(R"({"language":"ug","mirror_ascii_punct":true,"keys":{"BracketLeft":{"base":"ژ"}}})",
                                 Language::Ug);
  // Later lines dereference the layout, so a parse failure has to end the test here, with the
  // parser's message.
  ASSERT_TRUE(layout.has_value()) << layout.error();
  struct Case {
    const char* key;
    std::uint32_t mods;
    std::optional<std::string> text;
  };
  // The key's US character decides. Shift+Digit9 is "(" there and so types ")", while plain Digit9
  // is a digit and gives nothing. Ctrl or Win held with Shift turns the rule off; Caps Lock does
  // not.
  const Case cases[] = {
      {"Digit9", kModShift, ")"},        {"Digit0", kModShift, "("},       {"Comma", kModShift, ">"},
      {"Period", kModShift, "<"},        {"BracketRight", 0, "["},         {"BracketRight", kModShift, "{"},
      {"Digit9", 0, std::nullopt},       {"KeyA", 0, std::nullopt},        {"Digit9", kModShift | kModCtrl, std::nullopt},
      {"Digit9", kModShift | kModWin, std::nullopt},
      {"BracketLeft", 0, std::nullopt},  // has an entry: its own text, no mirror
      {"Digit9", kModShift | kModCapsLock, ")"},
  };
  for (const Case& c : cases) {
    const KeyName& key = named_key(c.key);
    EXPECT_EQ(mirror_rule(*layout, key.vk, key.scan, c.mods), c.text) << c.key << " " << c.mods;
  }
  // The other half of the split: the key that mirror_rule leaves alone gets its text from
  // layout_rule, so an entry in the layout wins over mirroring.
  const KeyName& left = named_key("BracketLeft");
  EXPECT_EQ(layout_rule(*layout, left.vk, left.scan, 0), "ژ");

  // The embedded Uyghur layout does not mirror.
  auto session = rules_session(Language::Ug);
  const KeyName& nine = named_key("Digit9");
  EXPECT_EQ(mirror_rule(*session->rule_tables, nine.vk, nine.scan, kModShift), std::nullopt);
}

TEST(AutoSpace, BetweenLatinOrDigitsAndScriptLetters) {
  // The settings build on each other. The default has mixed spacing on, zh_only turns that off and
  // keeps the two zh switches, and zh_none is copied from zh_only, so all three are off in it.
  Settings mixed;
  Settings zh_only;
  zh_only.auto_space_mixed = false;
  Settings zh_none = zh_only;
  zh_none.zh_space_latin = false;
  zh_none.zh_space_digit = false;
  struct Case {
    const Settings* settings;
    Language language;
    std::optional<char32_t> before, first;
    bool spaced;
  };
  // A space needs a Latin letter or digit on one side and a letter of another script on the other,
  // in either order. Punctuation, an existing space (the ideographic U+3000 too) or a missing
  // neighbour prevents it. ª and é lie outside ASCII and count as script letters here. With
  // zh_only the Cyrillic pair stays unspaced, because the zh switches serve Chinese alone.
  const Case cases[] = {
      {&mixed, Language::Zh, U'中', U'A', true},    {&mixed, Language::Zh, U'A', U'中', true},
      {&mixed, Language::MnCyrl, U'7', U'а', true}, {&mixed, Language::MnCyrl, U'а', U'7', true},
      {&mixed, Language::Zh, U'a', U'B', false},    {&mixed, Language::Zh, U'中', U'文', false},
      {&mixed, Language::Zh, U'中', U'，', false},  {&mixed, Language::Zh, U'©', U'a', false},  // U+00A9 is no script letter
      {&mixed, Language::Zh, U'ª', U'a', true},    {&mixed, Language::Zh, U'é', U'a', true},
      {&mixed, Language::Zh, std::nullopt, U'A', false}, {&mixed, Language::Zh, U'中', std::nullopt, false},
      {&mixed, Language::Zh, U'\u3000', U'A', false}, {&mixed, Language::Zh, U'中', U' ', false},
      {&zh_only, Language::Zh, U'中', U'A', true},  {&zh_only, Language::Zh, U'中', U'1', true},
      {&zh_only, Language::MnCyrl, U'а', U'A', false}, {&zh_none, Language::Zh, U'中', U'A', false},
      {&zh_none, Language::Zh, U'1', U'中', false},
  };
  for (const Case& c : cases) {
    // Only the presence of a space is compared here; its text is checked once after the loop. The
    // characters are printed as numbers, with 0 for a missing one, since a char32_t has no
    // readable stream output.
    EXPECT_EQ(auto_space_between(*c.settings, c.language, c.before, c.first).has_value(), c.spaced)
        << static_cast<std::uint32_t>(c.before.value_or(0)) << " " << static_cast<std::uint32_t>(c.first.value_or(0));
  }
  EXPECT_EQ(auto_space_between(mixed, Language::Zh, U'中', U'A'), " ");
}

TEST(InsertText, ChineseMarksInTheFormsTheSettingsAsk) {
  auto ascii = rules_session(Language::Zh, [](Settings& s) { s.zh_punct_chinese = false; });
  EXPECT_EQ(committed(*ascii, "Comma"), ",");
  // These results agree with the ASCII table tested above: —— gives one hyphen, …… gives three
  // dots and 、 gives a comma.
  EXPECT_EQ(committed(*ascii, "Minus", kModShift), "-");
  EXPECT_EQ(committed(*ascii, "Digit6", kModShift), "...");
  EXPECT_EQ(committed(*ascii, "Backslash"), ",");
  EXPECT_EQ(committed(*ascii, "BracketLeft"), "【】");  // not in the table, and closed as a pair
  // Both halves are ASCII, so the closing half has to be chosen for the converted "(" and not for
  // the original （.
  EXPECT_EQ(committed(*ascii, "Digit9", kModShift), "()");

  auto chinese = rules_session(Language::Zh);
  EXPECT_EQ(committed(*chinese, "Comma"), "，");
  EXPECT_EQ(committed(*chinese, "Digit1"), "<none>");  // no base level and no mirroring

  auto full = rules_session(Language::Zh, [](Settings& s) { s.zh_fullwidth_ascii = true; });
  // Full-width forms lie 0xFEE0 above their ASCII characters: A is 0x41 and becomes U+FF21, 1 is
  // 0x31 and becomes U+FF11. The change covers the whole text or none of it, so the hyphen in the
  // next case leaves its letter and digit narrow too.
  EXPECT_EQ(insert_text(*full, "A1").commit_text, "\uFF21\uFF11");
  EXPECT_EQ(insert_text(*full, "A-1").commit_text, "A-1");
  EXPECT_EQ(committed(*full, "KeyA", kModShift), "\uFF21");
}

TEST(InsertText, PairsCloseWithTheCaretBetween) {
  auto session = rules_session(Language::Zh);
  // caret_back counts characters, not bytes: ） takes three bytes in UTF-8, yet the caret moves
  // back by 1. A closing mark typed alone gets no partner. 𝄞 lies outside the Basic Multilingual
  // Plane and checks that such a character passes through whole, without a caret move.
  const struct {
    const char* mark;
    const char* commit;
    std::uint32_t caret_back;
  } cases[] = {{"（", "（）", 1}, {"“", "“”", 1}, {"【", "【】", 1}, {"(", "()", 1}, {"）", "）", 0}, {"𝄞", "𝄞", 0}};
  for (const auto& c : cases) {
    const KeyOutcome outcome = insert_text(*session, c.mark);
    EXPECT_EQ(outcome.commit_text, c.commit) << c.mark;
    EXPECT_EQ(outcome.caret_back, c.caret_back) << c.mark;
  }
  // With pairing off, the commit and the caret move must change together: a caret_back left at 1
  // would put the caret before the lone bracket.
  auto unpaired = rules_session(Language::Zh, [](Settings& s) { s.pair_complete = false; });
  const KeyOutcome outcome = insert_text(*unpaired, "（");
  EXPECT_EQ(outcome.commit_text, "（");
  EXPECT_EQ(outcome.caret_back, 0u);
}

TEST(InsertText, ATrailingMarkTakesBackTheCandidateSpaceInMnCyrl) {
  auto session = rules_session(Language::MnCyrl);
  // The flag says that the text before the caret ends in a separator space added after a
  // candidate. It is set by hand here, so no candidate has to be committed first.
  session->candidate_space = true;
  auto outcome = press(*session, "Digit8");  // ","
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->commit_text, ",");
  // The mark replaces that one space, so "word " followed by the key reads "word,".
  EXPECT_EQ(outcome->delete_before, 1u);

  outcome = press(*session, "Digit9");  // "%": no trailing mark, the space stays
  EXPECT_EQ(outcome->delete_before, 0u);

  // Without the flag a space before the caret is not the candidate's, and even a trailing mark
  // must leave it alone.
  session->candidate_space = false;
  EXPECT_EQ(press(*session, "Digit8")->delete_before, 0u);

  auto zh = rules_session(Language::Zh);  // no separator space in zh
  zh->candidate_space = true;
  EXPECT_EQ(press(*zh, "Comma")->delete_before, 0u);
}

TEST(InsertText, MixedScriptsGetASpaceFromTheCharacterBefore) {
  auto session = rules_session(Language::Zh);
  // Only the last recent character counts. 中 before A asks for a space; in the next case b before
  // A does not, although 中 stands before it; and with no recent characters there is nothing to
  // space from.
  set_recent(*session, U"你好中");
  EXPECT_EQ(committed(*session, "KeyA", kModShift), " A");
  set_recent(*session, U"中b");
  EXPECT_EQ(committed(*session, "KeyA", kModShift), "A");
  session->recent_chars.clear();
  EXPECT_EQ(committed(*session, "KeyA", kModShift), "A");
  // The committed composition's last character decides before the recent ones.
  set_recent(*session, U"b");
  // The recent b alone would give no space before A. The space in the result therefore comes from
  // 中, which is committed first and ends up directly before the new letter.
  session->segments = {{0, "中"}};
  EXPECT_EQ(committed(*session, "KeyA", kModShift), "中 A");
}

TEST(InsertText, ACompositionCommitsTogetherWithTheMark) {
  auto session = rules_session(Language::Zh);
  EXPECT_EQ(committed(*session, "KeyN"), "<composing>");
  // The second letter extends the first, and the outcome shows the same keys that the session
  // stores. The full stop then commits those raw keys followed by its mark, since no candidate was
  // chosen.
  const auto letter = press(*session, "KeyI");
  ASSERT_TRUE(letter.has_value());
  EXPECT_EQ(letter->composing, "ni");
  EXPECT_EQ(session->composing, "ni");
  EXPECT_EQ(committed(*session, "Period"), "ni。");
}

TEST(InsertText, CompositionLettersJoinTheCompositionAndRequery) {
  auto session = rules_session(Language::Zh);
  // A composition half converted: 你 is already chosen and "h" still waits. Focus is set to true so
  // that its reset by the letter can be seen.
  session->segments = {{0, "你"}};
  session->composing = "h";
  session->candidate_focus = true;
  // Both counters are read before the key, because only their change is fixed: each new letter
  // raises the query revision by one, and the identity moves only when another composition begins.
  const std::uint64_t revision = session->query_revision;
  const std::uint64_t identity = session->composition_identity;
  const auto outcome = press(*session, "KeyA");
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->eaten);
  EXPECT_FALSE(outcome->commit_text.has_value());
  EXPECT_EQ(session->composing, "ha");
  EXPECT_TRUE(session->segments.back().closed);
  EXPECT_FALSE(session->candidate_focus);
  EXPECT_FALSE(session->association);
  EXPECT_EQ(session->query_revision, revision + 1);
  EXPECT_EQ(session->composition_identity, identity);  // the segments stay with a composition

  // A first letter starts a new composition: the segments go.
  session->composing.clear();
  // The composing text is now empty while the chosen segment is still there, so this letter counts
  // as the first of a new composition. The identity is compared with the value saved at the start,
  // which the earlier letter left unchanged.
  press(*session, "KeyB");
  EXPECT_TRUE(session->segments.empty());
  EXPECT_EQ(session->composition_identity, identity + 1);

  // Latin passes letters through.
  auto latin = rules_session(Language::Latin);
  const KeyOutcome passed = insert_text(*latin, "a");
  EXPECT_FALSE(passed.eaten);
  EXPECT_TRUE(latin->composing.empty());
}

TEST(InsertText, AMvfLetterAfterMongolianTextStartsWithASpace) {
  auto session = rules_session(Language::Mvf);
  // The recent text ends in a Mongolian letter, so a new word has to be set apart. The space is
  // shown at the front of the composition as " a" and noted in space_pending. When the recent text
  // already ends in a space, as below, nothing is pending.
  set_recent(*session, U"ᠨᠣᠮ");
  auto outcome = press(*session, "KeyA");
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(session->space_pending);
  EXPECT_EQ(outcome->composing, " a");

  auto after_mark = rules_session(Language::Mvf);
  set_recent(*after_mark, U"ᠨᠣᠮ ");
  press(*after_mark, "KeyA");
  EXPECT_FALSE(after_mark->space_pending);
}

TEST(InsertText, MarksEndSentencesAndRecordDigits) {
  auto session = rules_session(Language::Zh);
  // All three fields start out filled, so that the sentence mark can be seen to clear them.
  session->context_texts = {"我们"};
  session->committed_words = {"我们"};
  session->digits_mark = 3;
  EXPECT_EQ(committed(*session, "Period"), "。");
  EXPECT_TRUE(session->context_texts.empty());
  EXPECT_TRUE(session->committed_words.empty());
  EXPECT_EQ(session->digits_mark, 0u);

  // A Latin-letter mark in zh starts the context afresh with the whole commit.
  session->context_texts = {"我们"};
  session->committed_words = {"我们"};
  set_recent(*session, U"中");
  EXPECT_EQ(committed(*session, "KeyB", kModShift), " B");
  // The recorded context includes the automatic space, since the entry is the commit as the host
  // receives it.
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{" B"}));
  EXPECT_TRUE(session->committed_words.empty());

  auto mn = rules_session(Language::MnCyrl);
  // A digit stores the current keystroke count in digits_mark, so 5 is expected here, where the
  // sentence mark above left 0.
  mn->keystroke_counter = 5;
  EXPECT_EQ(committed(*mn, "Digit1", kModShift), "1");
  EXPECT_EQ(mn->context_texts, (std::deque<std::string>{"1"}));
  EXPECT_EQ(mn->digits_mark, 5u);
}

TEST(InsertText, MvfMarksKeepAnUndoCopyAndTrackFreeVariationSelectors) {
  auto session = rules_session(Language::Mvf);
  // U+180B is a Mongolian free variation selector. Committing one raises fvs_pending, and the next
  // ordinary mark lowers it again. Caps Lock reaches the same selector as Shift does.
  EXPECT_EQ(committed(*session, "KeyF", kModShift), "\u180B");
  EXPECT_TRUE(session->fvs_pending);
  EXPECT_NE(session->undo_copy, nullptr);
  EXPECT_EQ(committed(*session, "Comma"), "\u1802");
  EXPECT_FALSE(session->fvs_pending);
  EXPECT_EQ(committed(*session, "Backslash"), "\u202F");
  EXPECT_FALSE(session->fvs_pending);
  EXPECT_EQ(committed(*session, "KeyF", kModCapsLock), "\u180B");
  EXPECT_TRUE(session->fvs_pending);

  auto menksoft = rules_session(Language::Mvf, [](Settings& s) { s.mongolian_encoding_mode = MongolianEncodingMode::Menksoft; });
  // The expected text is the Unicode full stop run through the converter, so the test follows the
  // conversion table and does not repeat a glyph code.
  EXPECT_EQ(committed(*menksoft, "Period"), unicode_to_menksoft_text("\u1803"));
}

TEST(InsertText, ADigitAfterAMenksoftCommitIsSpacedByItsUnicodeLetter) {
  for (const auto mode : {MongolianEncodingMode::Unicode, MongolianEncodingMode::Menksoft}) {
    auto session = rules_session(Language::Mvf, [mode](Settings& s) { s.mongolian_encoding_mode = mode; });
    session->composing = "aba";
    // The display text is worked out on its own from the keys, because insert_text commits the
    // composition together with the digit.
    const std::string shown = session->language_rules->display_keys("aba");
    const KeyOutcome outcome = insert_text(*session, "1");
    ASSERT_TRUE(outcome.commit_text.has_value());
    // The composition and the spaced digit are encoded separately and then joined. The space must
    // appear in both modes, so the choice has to see a Mongolian letter even where the committed
    // text consists of Menksoft glyph codes.
    EXPECT_EQ(*outcome.commit_text, encode_output_text(mode, shown) + encode_output_text(mode, " 1"))
        << static_cast<int>(mode);
  }
  // The same when the glyphs were committed before and only the recent characters hold them.
  auto session = rules_session(Language::Mvf, [](Settings& s) { s.mongolian_encoding_mode = MongolianEncodingMode::Menksoft; });
  const std::string glyphs = unicode_to_menksoft_text(session->language_rules->display_keys("aba"));
  // No composition is left here, so the glyph codes in the recent characters are the only sign of
  // a letter before the digit. The commit is then just the space and the digit.
  set_recent(*session, decode_code_points(glyphs));
  const KeyOutcome outcome = insert_text(*session, "1");
  ASSERT_TRUE(outcome.commit_text.has_value());
  EXPECT_EQ(*outcome.commit_text, encode_output_text(MongolianEncodingMode::Menksoft, " 1"));
}

TEST(InsertText, TheCommittedCompositionIsNotEncodedTwice) {
  // A table that would convert its own output again.
  auto table = std::make_shared<Gb2010Table>();
  // The output of the first entry is the input of the second. Encoding ᠠᠪ once gives ᠠᠪᠠ, and
  // encoding it twice would give ᠡᠡ, so a double conversion can't go unnoticed.
  table->words = {{"ᠠᠪ", "ᠠᠪᠠ"}, {"ᠠᠪᠠ", "ᠡᠡ"}};
  ASSERT_TRUE(gb2010_table_slot().install(table));
  const std::string base = encode_output_text(MongolianEncodingMode::Gb2010, "ᠠᠪ");
  ASSERT_EQ(base, "ᠠᠪᠠ");
  // The first text argument arrives already encoded and must pass unchanged; only what follows it
  // is converted. The next call has the letters in the mark's place, where they are converted
  // once, and the Chinese call converts nothing.
  EXPECT_EQ(mark_commit_text(Language::Mvf, MongolianEncodingMode::Gb2010, base, "", ","), "ᠠᠪᠠ,");
  EXPECT_EQ(mark_commit_text(Language::Mvf, MongolianEncodingMode::Gb2010, "", "", "ᠠᠪ"), "ᠠᠪᠠ");
  EXPECT_EQ(mark_commit_text(Language::Zh, MongolianEncodingMode::Gb2010, "x", " ", "ᠠᠪ"), "x ᠠᠪ");
  // The slot outlives this test, so the table is taken out again; otherwise later GB 2010
  // conversions in the same process would use these two entries.
  ASSERT_TRUE(gb2010_table_slot().install(nullptr));
}

}  // namespace
}  // namespace tavn
