// SPDX-License-Identifier: Apache-2.0
// The rows of the settings pages against the settings record: what each row reads, what a write
// stores and whether it reports a change, on a normalised default record unless a case says so.
#include "shell/row_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tavn::settings_model {

// Failure messages show the value, not its bytes.
void PrintTo(const RowValue& value, std::ostream* out) {
  // Each accessor is dereferenced under its own kind alone: as_text gives a null pointer and the
  // others an empty optional when the kind differs, so a case printing through the wrong accessor
  // would be undefined behaviour. The function stands in RowValue's namespace because googletest
  // finds PrintTo by argument-dependent lookup. With no default branch, a kind added to the enum
  // prints nothing until it gets a case here.
  switch (value.kind()) {
    case RowValue::Kind::None: *out << "None"; break;
    case RowValue::Kind::Text: *out << "Text \"" << *value.as_text() << '"'; break;
    case RowValue::Kind::Toggle: *out << "Toggle " << (*value.as_toggle() ? "true" : "false"); break;
    case RowValue::Kind::Choice: *out << "Choice " << *value.as_choice(); break;
    case RowValue::Kind::Number: *out << "Number " << *value.as_number(); break;
  }
}

}  // namespace tavn::settings_model

namespace tavn::settings_shell {
namespace {

// Starting from a record that is already normalised keeps a write's answer down to the row itself.
// Most rows normalise the whole record after a write, so on a raw record even storing the value a
// row already has could answer true, because some other field moved.
Settings normal_default() {
  Settings settings;
  normalize_settings(settings);
  return settings;
}

// These wrappers keep the tables short. A choice is an index into the row's options and a number
// is the value itself, and the two never compare equal, so a step must name the kind the row
// really reads.
RowValue text(std::string value) { return RowValue::text(std::move(value)); }
RowValue toggle(bool on) { return RowValue::toggle(on); }
RowValue choice(std::size_t index) { return RowValue::choice(index); }
RowValue number(std::int64_t value) { return RowValue::number(value); }

// One write and what it answers; then the row it names (or another) reads as given.
struct Step {
  std::string id;
  RowValue value;
  // Serves two checks: the answer apply_settings_row gives, and whether the record differs from
  // its copy taken before the step.
  bool changed;
  std::string read_id;  // empty: the written row
  // RowValue::none() here means the id names no row at all, as for "key.nope"; a row that exists
  // but is empty reads as text("") instead.
  RowValue reads;
};

// The steps of a case run in order on one record, so each starts from what the one before left
// behind. In ToggleLangOffThenOn the second step can answer true only because the first switched
// the hot key off. Putting steps in another order can therefore change the expected answers.
struct WriteCase {
  const char* name;
  std::function<void(Settings&)> before;  // applied to the normalised default, not normalised again
  std::vector<Step> steps;
  // May be null, like before, when the values read back already say enough. It is needed where a
  // row can't tell stored values apart: an unknown voice language and the empty one both read as
  // choice 0.
  std::function<void(const Settings&)> stored;  // what the record holds at the end
};

class RowWriteTable : public testing::TestWithParam<WriteCase> {};

TEST_P(RowWriteTable, WritesAnswerAndReadBack) {
  const WriteCase& c = GetParam();
  // Made anew for each case, so no case depends on what another one wrote.
  Settings settings = normal_default();
  // A raw value put in here stays raw until a step's write normalises it. That is how the offline
  // language cases get duplicates and padded entries into the list.
  if (c.before) c.before(settings);
  for (const Step& step : c.steps) {
    SCOPED_TRACE(step.id);
    // The copy has to be taken before the write, as apply_settings_row changes the record in
    // place.
    const Settings prior = settings;
    // False covers more than refusals. Ticking "offline_lang.bo" on the default record answers
    // false because the record ends up the same, with bo still not in the list.
    EXPECT_EQ(apply_settings_row(settings, step.id, step.value), step.changed);
    // Whatever the path, true means a different record and false the same one.
    EXPECT_EQ(step.changed, !(settings == prior));
    // Reading another row shows side effects. With the list {" mn_cyrl", "bo", "mn_cyrl"}, ticking
    // mvf is checked through "offline_lang.bo", which turns to false: normalising trims the first
    // entry, drops bo and the repeat, and leaves {"mn_cyrl", "mvf"}.
    EXPECT_EQ(settings_row_value(settings, step.read_id.empty() ? step.id : step.read_id), step.reads);
  }
  if (c.stored) c.stored(settings);
}

// An index out of range isn't treated alike by all rows: skin, backdrop, theme and clipboard_limit
// store a fallback, while voice_language refuses choice 4 and keeps its value. Numbers pass two
// limits, first the width of the stored type and then the row's own range: a font size of -5
// becomes 0 and then 12, and 276 becomes 255 and then 32. Writing text to a hot key row can fail
// on the key name, on a missing modifier, or because the combination is in use or belongs to the
// system.
const WriteCase kWriteCases[] = {
    {"ToggleLangOffThenOn", nullptr,
     {{"key.toggle_lang", toggle(false), true, "", text("Off")},
      {"key.toggle_lang", toggle(true), true, "", text("Ctrl+Space")}},
     [](const Settings& s) { EXPECT_EQ(s.shortcuts.toggle_lang, (Shortcut{0x20, kShortcutCtrl})); }},
    {"VoiceRefusesTakenSystemAndBareKeys", nullptr,
     {{"key.voice", text(shortcut_text(Shortcuts{}.emoji)), false, "", text("Ctrl+Shift+S")},
      {"key.voice", text("Win+V"), false, "", text("Ctrl+Shift+S")},
      {"key.voice", text("A"), false, "", text("Ctrl+Shift+S")},
      {"key.voice", text("Ctrl+NoSuchKey"), false, "key.emoji", text("Ctrl+Shift+E")}},
     [](const Settings& s) { EXPECT_EQ(s.shortcuts, Shortcuts{}); }},
    {"ShortcutTextInAnyCaseAndOffWords", nullptr,
     {{"key.ocr", text(" ctrl + alt + q "), true, "", text("Ctrl+Alt+Q")},
      {"key.ocr", text("off"), true, "", text("Off")},
      {"key.ocr", toggle(false), false, "", text("Off")},
      {"key.ocr", toggle(true), true, "", text("Ctrl+Shift+D")}},
     nullptr},
    {"ShortcutOwnValueAndOtherKindsChangeNothing", nullptr,
     {{"key.emoji", text("Ctrl+Shift+E"), false, "", text("Ctrl+Shift+E")},
      {"key.emoji", toggle(true), false, "", text("Ctrl+Shift+E")},
      {"key.voice", choice(1), false, "", text("Ctrl+Shift+S")},
      {"key.voice", number(1), false, "", text("Ctrl+Shift+S")},
      {"key.voice", RowValue::none(), false, "", text("Ctrl+Shift+S")},
      {"key.nope", text("Ctrl+A"), false, "", RowValue::none()},
      {"key.", text("Ctrl+A"), false, "", RowValue::none()},
      {"key.Voice", text("Ctrl+Alt+A"), false, "", RowValue::none()}},
     nullptr},
    {"OutOfRangeChoicesOnTheDefaults", nullptr,
     {{"backdrop", choice(99), false, "", choice(1)},
      {"skin", choice(99), false, "", choice(0)},
      {"clipboard_limit", choice(99), false, "", choice(0)}},
     nullptr},
    {"OutOfRangeChoicesStoreTheirFallbacks",
     [](Settings& s) {
       // All four values differ from the fallbacks. On the default record the same writes answer
       // false, since the fallback is already stored, and that alone couldn't be told from a
       // refusal; here a refusal would leave these values in place and fail the case.
       s.backdrop = Backdrop::Mist;
       s.skin = Skin::Pine;
       s.clipboard_limit = 100;
       s.theme = ThemeMode::Dark;
     },
     {{"backdrop", choice(99), true, "", choice(1)},
      {"skin", choice(99), true, "", choice(0)},
      {"clipboard_limit", choice(99), true, "", choice(0)},
      {"theme", choice(3), true, "", choice(0)}},
     [](const Settings& s) {
       // The backdrop falls back to index 1, not to the first option as the other three rows do.
       // Code that replaced every bad index with 0 would fail here.
       EXPECT_EQ(s.backdrop, Backdrop::Grassland);
       EXPECT_EQ(s.skin, Skin::Paper);
       EXPECT_EQ(s.clipboard_limit, 20);
       EXPECT_EQ(s.theme, ThemeMode::System);
     }},
    {"ChoicesInRange", nullptr,
     {{"clipboard_limit", choice(2), true, "", choice(2)},
      {"clipboard_limit", choice(1), true, "", choice(1)},
      {"win_candidate_layout", choice(1), true, "", choice(1)},
      {"backdrop", choice(11), true, "", choice(11)},
      {"skin", choice(12), true, "", choice(12)}},
     [](const Settings& s) {
       // The row holds an index but the record holds the limit: choice 1 is stored as 50 and
       // choice 0 as 20. The earlier write of choice 2 is overwritten by the next step, so only
       // the last one shows.
       EXPECT_EQ(s.clipboard_limit, 50);
       EXPECT_EQ(s.candidate_layout, CandidateOrientation::Vertical);
       // Index 11 here and index 12 for the skin pin the far part of both lists, so reordering
       // either enum or its options shows up.
       EXPECT_EQ(s.backdrop, Backdrop::Garden);
       EXPECT_EQ(s.skin, Skin::BerryBubble);
     }},
    {"NumbersClampedThenNormalised", nullptr,
     {{"win_font_size", number(-5), true, "", number(12)},
      {"key_sound_volume", number(300), true, "", number(100)},
      // Clamped to the byte, not cut to it: 276 would wrap to 20.
      {"win_font_size", number(276), true, "", number(32)},
      {"panel_corner_radius", number(40), true, "", number(16)},
      {"panel_padding", number(0), true, "", number(4)},
      // Clamped to 32 bits before the low 11 are kept: 2^32 + 3 would wrap to 3.
      {"zh_fuzzy_mask", number(4294967299LL), true, "", number(2047)},
      {"zh_fuzzy_mask", number(-1), true, "", number(0)}},
     nullptr},
    {"UiLanguageStoredAsBo", [](Settings& s) { s.ui_language = UiLanguage::Bo; },
     {{"ui_language", RowValue::none(), false, "", choice(0)},
      {"ui_language", choice(3), true, "", choice(3)},
      {"ui_language", choice(9), true, "", choice(0)}},
     [](const Settings& s) { EXPECT_EQ(s.ui_language, UiLanguage::System); }},
    {"UiLanguageMnCyrl", nullptr, {{"ui_language", choice(3), true, "", choice(3)}},
     [](const Settings& s) { EXPECT_EQ(s.ui_language, UiLanguage::MnCyrl); }},
    {"VoiceMicNeverWritten", [](Settings& s) { s.voice_mic_id = "usb-1"; },
     {{"voice_mic_id", choice(0), false, "", choice(0)},
      {"voice_mic_id", choice(2), false, "", choice(0)},
      {"voice_mic_id", text("usb-2"), false, "", choice(0)}},
     [](const Settings& s) { EXPECT_EQ(s.voice_mic_id, "usb-1"); }},
    {"OfflineLanguages", nullptr,
     {{"offline_lang.mvf", toggle(true), true, "", toggle(true)},
      {"offline_lang.mvf", toggle(true), false, "", toggle(true)},
      {"offline_lang.bo", toggle(true), false, "", toggle(false)},
      {"offline_lang.mn_cyrl", choice(1), false, "", toggle(false)},
      {"offline_lang.mn_cyrl", toggle(false), false, "", toggle(false)},
      {"offline_lang.MVF", toggle(true), false, "", toggle(false)},
      {"offline_lang.mn_cyrl", toggle(true), true, "", toggle(true)}},
     [](const Settings& s) { EXPECT_EQ(s.offline_ai_languages, (std::vector<std::string>{"mvf", "mn_cyrl"})); }},
    {"OfflineLanguageWriteNormalisesTheList",
     [](Settings& s) { s.offline_ai_languages = {" mn_cyrl", "bo", "mn_cyrl"}; },
     {{"offline_lang.bo", toggle(true), false, "", toggle(true)},
      {"offline_lang.mvf", toggle(true), true, "offline_lang.bo", toggle(false)}},
     [](const Settings& s) { EXPECT_EQ(s.offline_ai_languages, (std::vector<std::string>{"mn_cyrl", "mvf"})); }},
    {"OfflineLanguageUntickRemovesEveryCopy", [](Settings& s) { s.offline_ai_languages = {"mvf", "x", "mvf"}; },
     {{"offline_lang.mvf", toggle(false), true, "", toggle(false)}},
     [](const Settings& s) { EXPECT_TRUE(s.offline_ai_languages.empty()); }},
    {"EncodingRadioItems", [](Settings& s) { s.mongolian_encoding_mode = MongolianEncodingMode::Gb2010; },
     {{"mvf_encoding.gb2010", toggle(false), false, "", toggle(true)},
      {"mvf_encoding.gb2010", toggle(true), false, "", toggle(true)},
      {"mvf_encoding.menksoft", choice(1), false, "", toggle(false)},
      {"mvf_encoding.menksoft", toggle(true), true, "mvf_encoding.gb2010", toggle(false)},
      {"mvf_encoding.Unicode", toggle(true), false, "mongolian_encoding_mode", choice(3)}},
     [](const Settings& s) { EXPECT_EQ(s.mongolian_encoding_mode, MongolianEncodingMode::Menksoft); }},
    {"WindowRows", nullptr,
     {{"ux.opt.tr_dst", choice(0), false, "", choice(1)},
      {"ux.opt.tr_src", choice(3), false, "", choice(0)},
      {"ux.txt.tr_input", text("hello"), false, "", text("")},
      {"ux.skin", choice(3), false, "", RowValue::none()}},
     nullptr},
    {"WrongKindsChangeNothing", nullptr,
     {{"learning_enabled", number(0), false, "", toggle(true)},
      {"incognito", number(1), false, "", toggle(false)},
      {"incognito", text("true"), false, "", toggle(false)},
      {"skin", number(3), false, "", choice(0)},
      {"win_font_size", choice(20), false, "", number(18)},
      {"api_base_url", toggle(true), false, "", text(std::string(kDefaultApiBaseUrl))},
      {"voice_language", toggle(true), false, "", choice(0)},
      {"recall.morph", RowValue::none(), false, "", toggle(true)},
      {"recall.phrase_assoc", toggle(false), false, "", RowValue::none()},
      {"onboarding_done", toggle(true), false, "", RowValue::none()},
      {"", toggle(true), false, "", RowValue::none()}},
     nullptr},
    {"Toggles", nullptr,
     {{"incognito", toggle(true), true, "", toggle(true)},
      {"recall.num_assoc", toggle(false), true, "", toggle(false)},
      {"recall.num_assoc", toggle(false), false, "", toggle(false)}},
     [](const Settings& s) {
       EXPECT_TRUE(s.incognito);
       EXPECT_FALSE(s.recall.num_assoc);
       // This field of the recall group has no row, as "recall.phrase_assoc" reads None, so it can
       // only be checked on the record. It shows that writing num_assoc leaves its neighbour
       // alone.
       EXPECT_TRUE(s.recall.phrase_assoc);
     }},
    {"VoiceLanguage", nullptr,
     {{"voice_language", text(" mvf "), true, "", choice(1)},
      {"voice_language", choice(4), false, "", choice(1)},
      {"voice_language", choice(3), true, "", choice(3)},
      {"voice_language", text("ru"), true, "", choice(0)},
      {"voice_language", choice(0), true, "", choice(0)}},
     [](const Settings& s) { EXPECT_EQ(s.voice_language, ""); }},
    {"VoiceLanguageTrimmed", nullptr, {{"voice_language", text("\t mn_cyrl\u3000"), true, "", choice(2)}},
     [](const Settings& s) { EXPECT_EQ(s.voice_language, "mn_cyrl"); }},
    {"ApiBase", nullptr,
     {{"api_base_url", text("  https://x.test/ "), true, "", text("https://x.test")},
      {"api_base_url", text(""), true, "", text(std::string(kDefaultApiBaseUrl))},
      {"api_base_url", text("http://remote.test"), false, "", text(std::string(kDefaultApiBaseUrl))}},
     nullptr},
};

// The case name becomes part of the test name, so googletest needs it to be unique and made of
// letters, digits or underscores. A space or a repeated name in the table stops the suite from
// being registered.
INSTANTIATE_TEST_SUITE_P(Rows, RowWriteTable, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(RowReadTest, PrefixedAndUnknownIds) {
  Settings settings = normal_default();
  // Set directly and not normalised, which would drop bo. The empty entry is there for the bare
  // prefix "offline_lang.": what follows the prefix is empty, and it is looked up in the list like
  // any other code.
  settings.offline_ai_languages = {"bo", ""};
  settings.voice_language = "mn_cyrl";
  EXPECT_EQ(settings_row_value(settings, "offline_lang.bo"), toggle(true));
  EXPECT_EQ(settings_row_value(settings, "offline_lang."), toggle(true));
  EXPECT_EQ(settings_row_value(settings, "offline_lang.mvf"), toggle(false));
  EXPECT_EQ(settings_row_value(settings, "voice_language"), choice(2));
  EXPECT_EQ(settings_row_value(settings, "ux.txt."), text(""));
  // Window rows answer even for names they don't know, with choice 0 or empty text. The name must
  // match in full: "tr_dst" reads 1 in the write table, while "tr_dst2" gets the plain 0.
  EXPECT_EQ(settings_row_value(settings, "ux.opt."), choice(0));
  EXPECT_EQ(settings_row_value(settings, "ux.opt.tr_dst2"), choice(0));
  EXPECT_EQ(settings_row_value(settings, "mvf_encoding.unicode"), toggle(true));
  EXPECT_EQ(settings_row_value(settings, "mongolian_encoding_mode"), choice(0));
  EXPECT_EQ(settings_row_value(settings, "win_candidate_layout"), choice(0));
  // Ids match exactly, including case and blanks, and a bare prefix or a whole group isn't a row.
  // "candidate_layout" is a field of the record, but its row is called "win_candidate_layout".
  for (const char* id : {"mvf_encoding.", "mvf_encoding.utf8", "candidate_layout", "Skin", "skin ", "key.Emoji",
                         "KEY.emoji", "recall", "recall.", "shortcuts", "offline_ai_languages", ""}) {
    EXPECT_EQ(settings_row_value(settings, id), RowValue::none()) << id;
  }
  // A stored value that none of the options stands for reads as the first option. Reading doesn't
  // repair the record; the limit of 77 below goes the same way.
  settings.voice_language = "ru";
  EXPECT_EQ(settings_row_value(settings, "voice_language"), choice(0));
  settings.clipboard_limit = 77;
  EXPECT_EQ(settings_row_value(settings, "clipboard_limit"), choice(0));
}

// The hot keys and the encodings are stored as they are: nothing else of the record moves.
TEST(RowWriteTest, ShortcutAndEncodingWritesDoNotNormalise) {
  Settings settings = normal_default();
  // A marker: normalising would raise 5 to the minimum of 12, so finding 5 afterwards proves that
  // neither write normalised the record.
  settings.win_font_size = 5;
  EXPECT_TRUE(apply_settings_row(settings, "key.voice", toggle(false)));
  EXPECT_TRUE(apply_settings_row(settings, "mvf_encoding.android", toggle(true)));
  EXPECT_EQ(settings.win_font_size, 5);
  EXPECT_TRUE(settings.shortcuts.voice.is_off());
  EXPECT_EQ(settings.mongolian_encoding_mode, MongolianEncodingMode::Android);
}

// Any other write normalises the whole record and compares it with what it was.
TEST(RowWriteTest, OtherWritesNormaliseTheWholeRecord) {
  Settings settings = normal_default();
  settings.win_font_size = 5;
  // The switch is already on by default, so the write itself changes nothing. The answer is true
  // because normalising moved the font size from 5 to 12, which means true doesn't prove that the
  // named row changed.
  EXPECT_TRUE(apply_settings_row(settings, "learning_enabled", toggle(true)));
  EXPECT_EQ(settings.win_font_size, 12);
  // The same write again finds a record with nothing left to normalise, so it answers false.
  EXPECT_FALSE(apply_settings_row(settings, "learning_enabled", toggle(true)));
}

TEST(RowWriteTest, RefusedWriteLeavesAnUnnormalisedRecordAlone) {
  Settings settings = normal_default();
  settings.win_font_size = 5;
  // A second marker beside the font size: writing such text through its own row stores it without
  // the blanks and the closing slash.
  settings.api_base_url = " https://y.test/ ";
  const Settings before = settings;
  // The five refusals take different ways out: a wrong kind, an index past the options, a row that
  // is never written, an unknown id, and a hot key that emoji already holds. Each must leave
  // before the record is normalised, or the final comparison fails.
  EXPECT_FALSE(apply_settings_row(settings, "learning_enabled", number(1)));
  EXPECT_FALSE(apply_settings_row(settings, "voice_language", choice(4)));
  EXPECT_FALSE(apply_settings_row(settings, "voice_mic_id", choice(0)));
  EXPECT_FALSE(apply_settings_row(settings, "no_such_row", toggle(true)));
  EXPECT_FALSE(apply_settings_row(settings, "key.voice", text("Ctrl+Shift+E")));
  EXPECT_EQ(settings, before);
}

// Every row of the tables edits a key the record has, and writing back what a row reads changes
// nothing.
TEST(RowWalkTest, EveryRowNamesARecordKeyAndKeepsItsOwnValue) {
  const Settings record = normal_default();
  std::size_t switches = 0;
  for (const SettingsRowKey& row : settings_row_keys()) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(settings_key_id(row.key).has_value()) << "no record key " << row.key;
    if (row.key == "recall") {
      // Takes the part after the first dot, so "recall.num_assoc" gives "num_assoc". The record
      // key is just "recall" for all these rows, so the key check above can't catch a misspelt
      // field.
      const std::string field = row.id.substr(row.id.find('.') + 1);
      EXPECT_NE(std::find(kRecallFields.begin(), kRecallFields.end(), field), kRecallFields.end()) << field;
    }
    const RowValue value = settings_row_value(record, row.id);
    EXPECT_NE(value.kind(), RowValue::Kind::None);
    // The encoding and offline language rows also read as toggles, but several of them share one
    // key, so they aren't counted as switches of their own.
    if (value.kind() == RowValue::Kind::Toggle && row.key != "mongolian_encoding_mode" &&
        row.key != "offline_ai_languages") {
      ++switches;
    }
    Settings copy = record;
    // This holds for radio items too: the selected one is written back as true and the others as
    // false, and neither changes the mode.
    EXPECT_FALSE(apply_settings_row(copy, row.id, value));
    EXPECT_EQ(copy, record);
  }
  // Pins the number of plain switches. Adding or removing one means changing this figure, and an
  // empty or shortened row table can't pass unnoticed.
  EXPECT_EQ(switches, 52U);
}

// Every switch flips both ways through its row.
TEST(RowWalkTest, EverySwitchFlips) {
  for (const SettingsRowKey& row : settings_row_keys()) {
    Settings settings = normal_default();
    const auto on = settings_row_value(settings, row.id).as_toggle();
    // Rows of another kind give an empty optional and are skipped. Encoding items can't flip both
    // ways, since writing false to the selected one changes nothing, and ticking an offline
    // language may be undone by normalising, as with bo.
    if (!on || row.key == "mongolian_encoding_mode" || row.key == "offline_ai_languages") continue;
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(apply_settings_row(settings, row.id, toggle(!*on)));
    EXPECT_EQ(settings_row_value(settings, row.id), toggle(!*on));
    EXPECT_TRUE(apply_settings_row(settings, row.id, toggle(*on)));
    // Comparing the whole record, not just the row, shows that flipping there and back left no
    // other field changed.
    EXPECT_EQ(settings, normal_default());
  }
}

TEST(RemoveFromKeyListTest, RemovesEveryEqualEntryKeepingOrder) {
  // "A" and "a " are near misses: entries are compared exactly, with no folding of case and no
  // trimming, so both stay.
  std::vector<std::string> list = {"a", "b", "a", "A", "c", "a ", "a"};
  remove_from_key_list(list, "a");
  EXPECT_EQ(list, (std::vector<std::string>{"b", "A", "c", "a "}));
  remove_from_key_list(list, "zz");
  EXPECT_EQ(list, (std::vector<std::string>{"b", "A", "c", "a "}));
  std::vector<std::string> empty_entries = {"", "x", ""};
  // An empty key isn't a special case; it removes the empty entries.
  remove_from_key_list(empty_entries, "");
  EXPECT_EQ(empty_entries, (std::vector<std::string>{"x"}));
}

TEST(RowValueTest, KindsHoldTheirOwnPayloadOnly) {
  EXPECT_EQ(RowValue().kind(), RowValue::Kind::None);
  EXPECT_EQ(choice(3).as_choice(), 3U);
  EXPECT_FALSE(choice(3).as_number().has_value());
  EXPECT_FALSE(number(3).as_choice().has_value());
  const RowValue words = text("x");
  // A fatal check, because the next line dereferences the pointer and a null one would crash the
  // test.
  ASSERT_NE(words.as_text(), nullptr);
  EXPECT_EQ(*words.as_text(), "x");
  // An empty optional doesn't equal false, so this also proves that a toggle that is off still
  // carries its payload.
  EXPECT_EQ(toggle(false).as_toggle(), false);
  EXPECT_EQ(toggle(false).as_text(), nullptr);
  EXPECT_NE(choice(1), number(1));
  EXPECT_NE(toggle(false), RowValue::none());
}

}  // namespace
}  // namespace tavn::settings_shell
