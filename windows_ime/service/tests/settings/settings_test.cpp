// SPDX-License-Identifier: Apache-2.0
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "recording_log.h"
#include "settings_fixture/settings_fixture.h"

namespace tavn {
namespace {

// Reads without normalising and leaves the log to the caller, so tests can look at the values as
// written and at the warnings raised on the way.
Result<Settings> read_text(std::string_view text, RecordingLog& log) { return read_settings_text(text, log); }

// For texts expected to parse; warnings go to a local log and are dropped. A failed read is
// recorded without ending the test, and the defaults are returned so that the caller can go on.
Settings read_ok(std::string_view text) {
  RecordingLog log;
  Result<Settings> read = read_settings_text(text, log);
  EXPECT_TRUE(read.has_value()) << text << ": " << read.error();
  return read.value_or(Settings{});
}

// Takes a copy, because normalize_settings works in place and the callers compare the result with
// their untouched record.
Settings normalized(Settings s) {
  normalize_settings(s);
  return s;
}

// Every invariant a normalised record keeps.
void expect_normal(const Settings& s) {
  EXPECT_TRUE(s.input_language == "zh" || s.input_language == "mn_cyrl" || s.input_language == "mvf");
  EXPECT_TRUE(s.ui_language == UiLanguage::System || s.ui_language == UiLanguage::Zh ||
              s.ui_language == UiLanguage::En || s.ui_language == UiLanguage::MnCyrl);
  // Both ends belong to the range: 12 and 32 are themselves normal sizes.
  EXPECT_TRUE(s.win_font_size >= 12 && s.win_font_size <= 32);
  EXPECT_TRUE(s.panel_padding >= 4 && s.panel_padding <= 20);
  // No lower check here, because a radius of 0 is a valid value and stays as it is.
  EXPECT_LE(s.panel_corner_radius, 16);
  EXPECT_TRUE(s.key_sound_volume >= 10 && s.key_sound_volume <= 100);
  // The limit is one of three steps rather than a range, so a value such as 30 is not normal.
  EXPECT_TRUE(s.clipboard_limit == 20 || s.clipboard_limit == 50 || s.clipboard_limit == 100);
  // 2048 is 2 to the power 11, so only the lowest eleven bits may be set and 2047 is the largest
  // mask.
  EXPECT_LT(s.zh_fuzzy_mask, 2048u);
  EXPECT_FALSE(s.api_base_url.empty());
  // Trimming a trimmed text changes nothing, so equality here means that no blanks are left at
  // either end.
  EXPECT_EQ(trim_unicode_white_space(s.api_base_url), s.api_base_url);
  EXPECT_NE(s.api_base_url.back(), '/');
  EXPECT_TRUE(api_base_url_acceptable(s.api_base_url));
  // The microphone id has to be trimmed but, unlike the address above, may be empty.
  EXPECT_EQ(trim_unicode_white_space(s.voice_mic_id), s.voice_mic_id);
  for (std::size_t i = 0; i < s.offline_ai_languages.size(); ++i) {
    EXPECT_TRUE(s.offline_ai_languages[i] == "mvf" || s.offline_ai_languages[i] == "mn_cyrl");
    // Comparing with the earlier entries finds duplicates without asking for an order; the list
    // keeps the order in which the languages were given.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(s.offline_ai_languages[i], s.offline_ai_languages[j]);
  }
  for (std::size_t i = 0; i < s.win_english_apps.size(); ++i) {
    const std::string& app = s.win_english_apps[i];
    EXPECT_FALSE(app.empty());
    // Looks for ASCII capitals alone, since lower-casing leaves letters such as É as they are.
    EXPECT_EQ(app.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    if (i > 0) {
      // Strictly less than the entry before it, which proves in one check that the list is sorted
      // and free of duplicates.
      EXPECT_LT(s.win_english_apps[i - 1], app);
    }
  }
  for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
    EXPECT_TRUE(shortcut_registrable(s.shortcuts.at(i)));
    for (std::size_t j = 0; j < i; ++j) {
      // Actions that are switched off may share that state; two active ones must not have the same
      // combination.
      EXPECT_TRUE(s.shortcuts.at(i).is_off() || !(s.shortcuts.at(i) == s.shortcuts.at(j)));
    }
  }
}

TEST(SettingsRecord, KeysAreTheSeventySixInTheirOrder) {
  // The count and the order are part of the format: the positional form assigns values by place,
  // so inserting or moving a key changes the meaning of existing arrays.
  ASSERT_EQ(kSettingsKeys.size(), 76u);
  EXPECT_EQ(kSettingsKeys.front(), "input_language");
  EXPECT_EQ(kSettingsKeys[10], "recall");
  EXPECT_EQ(kSettingsKeys[26], "status_bar_origin");
  EXPECT_EQ(kSettingsKeys[42], "api_base_url");
  EXPECT_EQ(kSettingsKeys[70], "win_english_apps");
  EXPECT_EQ(kSettingsKeys.back(), "shortcuts");
  // Ids start at 1, so the key at index 0 has id 1 and the last one has id 76.
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) EXPECT_EQ(settings_key_id(kSettingsKeys[i]), i + 1);
  // Names match in full and by exact case. Near misses such as a trailing space, a cut or
  // lengthened name, a dotted path or a leading byte-order mark find no id.
  for (const char* unknown : {"", "Input_Language", "INPUT_LANGUAGE", "input_language ", "input_languag", "shortcut",
                              "shortcutsx", "recall.morph", "\xef\xbb\xbfinput_language"}) {
    EXPECT_EQ(settings_key_id(unknown), std::nullopt) << unknown;
  }
}

TEST(SettingsRecord, TheDefaultRecordIsNormalAndEmptyObjectsReadAsIt) {
  const Settings defaults;
  expect_normal(defaults);
  // Normalising must leave the defaults alone, because the normalisation tests below describe
  // their expected results as changes to the default record.
  EXPECT_EQ(normalized(defaults), defaults);
  EXPECT_EQ(defaults.api_base_url, "https://api.tavntype.invalid");
  EXPECT_EQ(read_ok("{}"), defaults);
  // An empty array is the positional form with no values, so the keys keep their defaults just as
  // with an empty object.
  EXPECT_EQ(read_ok(" \n[]\t"), defaults);
}

TEST(SettingsRecord, AFullObjectSetsEveryKey) {
  const Settings expected = testdata::full_settings_record();
  // The fixture moves every key away from its default.
  const Settings defaults;
  RecordingLog log;
  Result<Settings> read = read_text(testdata::full_settings_json(), log);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(*read, expected);
  // The fixture's values lie within their ranges, so normalising must return them unchanged.
  EXPECT_EQ(normalized(*read), expected);
  expect_normal(expected);
  // Each key read alone changes the default record in that key only.
  auto parsed = parse_json(testdata::full_settings_json());
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->members.size(), 76u);
  for (std::size_t i = 0; i < parsed->members.size(); ++i) {
    SCOPED_TRACE(parsed->members[i].key);
    // Shows that the fixture's JSON lists its members in key order. The positional comparison
    // below depends on that, as it takes the values by index.
    EXPECT_EQ(settings_key_id(parsed->members[i].key), i + 1);
    // Hands one member straight to the map visitor, without going through text again. The result
    // has to differ from the defaults, which shows that this key is really read.
    Result<Settings> one = settings_text_visit_map({parsed->members[i]}, log);
    ASSERT_TRUE(one.has_value()) << one.error();
    EXPECT_NE(*one, defaults);
    // The positional form puts the same value at the same place.
    std::vector<JsonValue> items;
    // Collects the values up to and including index i, as a later place cannot be reached without
    // filling the earlier ones. For i = 2 that makes three values.
    for (std::size_t j = 0; j <= i; ++j) items.push_back(parsed->members[j].value);
    Result<Settings> by_place = settings_text_visit_seq(items, log);
    ASSERT_TRUE(by_place.has_value()) << by_place.error();
    Result<Settings> by_name = settings_text_visit_map(
        std::vector<JsonMember>(parsed->members.begin(), parsed->members.begin() + static_cast<long>(i) + 1), log);
    // The first i + 1 members read by name and the same values read by place must give the same
    // record. A key whose place is wrong would put its value in another field or fail on its type.
    EXPECT_EQ(*by_place, *by_name);
  }
}

// Covers reading alone: a value has to fit the type of its key, not its normal range. A font size
// of 40 or 0 is therefore accepted here and left for normalisation, while 300 does not fit u8 and
// fails.
TEST(SettingsRecord, ValuesAreReadByTheirKeysTypes) {
  struct Case {
    const char* name;
    std::string json;
    std::function<void(Settings&)> expected;  // applied to the default record; empty when the read fails
    std::string error;
  };
  // Gives the differently typed lambdas of the table one common function type. A row with {} holds
  // an empty function instead, which marks a read that must fail.
  const auto set = [](auto change) { return std::function<void(Settings&)>(change); };
  // Messages quote numbers as they were spelled, so 1e1 and -0 appear unchanged and 18.0 is
  // refused although it is whole. Lines and columns count from 1, and columns count characters: in
  // the row with two Chinese characters the stray x is at column 22, where counting bytes would
  // give 26. Unknown keys are skipped, even when repeated, but their JSON must still be well
  // formed. A known key given twice fails, even with equal values.
  const Case cases[] = {
      {"font 40 is read as written", R"({"win_font_size":40})", set([](Settings& s) { s.win_font_size = 40; }), ""},
      {"font 0", R"({"win_font_size":0})", set([](Settings& s) { s.win_font_size = 0; }), ""},
      {"font 255", R"({"win_font_size":255})", set([](Settings& s) { s.win_font_size = 255; }), ""},
      {"font 300", R"({"win_font_size":300})", {}, "win_font_size: invalid value: integer `300`, expected u8"},
      {"font 18.0", R"({"win_font_size":18.0})", {}, "win_font_size: invalid value: number `18.0`, expected u8"},
      {"font 1e1", R"({"win_font_size":1e1})", {}, "win_font_size: invalid value: number `1e1`, expected u8"},
      {"font -1", R"({"win_font_size":-1})", {}, "win_font_size: invalid value: integer `-1`, expected u8"},
      {"font -0", R"({"win_font_size":-0})", {}, "win_font_size: invalid value: integer `-0`, expected u8"},
      {"font as text", R"({"win_font_size":"18"})", {}, "win_font_size: invalid type: string \"18\", expected u8"},
      {"font null", R"({"win_font_size":null})", {}, "win_font_size: invalid type: null, expected u8"},
      {"mask 4095", R"({"zh_fuzzy_mask":4095})", set([](Settings& s) { s.zh_fuzzy_mask = 4095; }), ""},
      {"mask 2^32-1", R"({"zh_fuzzy_mask":4294967295})", set([](Settings& s) { s.zh_fuzzy_mask = 4294967295u; }), ""},
      {"mask 2^32", R"({"zh_fuzzy_mask":4294967296})", {},
       "zh_fuzzy_mask: invalid value: integer `4294967296`, expected u32"},
      {"mask -1", R"({"zh_fuzzy_mask":-1})", {}, "zh_fuzzy_mask: invalid value: integer `-1`, expected u32"},
      {"mask with twenty digits", R"({"zh_fuzzy_mask":18446744073709551616})", {},
       "zh_fuzzy_mask: invalid value: integer `18446744073709551616`, expected u32"},
      {"bool null", R"({"incognito":null})", {}, "incognito: invalid type: null, expected a boolean"},
      {"bool as number", R"({"incognito":1})", {}, "incognito: invalid type: integer `1`, expected a boolean"},
      {"bool as text", R"({"incognito":"true"})", {}, "incognito: invalid type: string \"true\", expected a boolean"},
      {"text null", R"({"voice_mic_id":null})", {}, "voice_mic_id: invalid type: null, expected a string"},
      {"text is taken untrimmed", R"({"voice_mic_id":" mic "})", set([](Settings& s) { s.voice_mic_id = " mic "; }),
       ""},
      {"text list", R"({"phrase_presets_seeded":["zh","zh",""]})",
       set([](Settings& s) { s.phrase_presets_seeded = {"zh", "zh", ""}; }), ""},
      {"text list with a number", R"({"phrase_presets_seeded":["zh",1]})", {},
       "phrase_presets_seeded: element 1: invalid type: integer `1`, expected a string"},
      {"text list null", R"({"win_english_apps":null})", {},
       "win_english_apps: invalid type: null, expected an array of strings"},
      {"origin null", R"({"status_bar_origin":null})", set([](Settings&) {}), ""},
      {"origin pair", R"({"status_bar_origin":[3,-4]})",
       set([](Settings& s) { s.status_bar_origin = StatusBarPosition{3, -4}; }), ""},
      {"origin of three", R"({"status_bar_origin":[1,2,3]})", {},
       "status_bar_origin: invalid length 3, expected an array of length 2"},
      {"strict enumeration", R"({"bo_layout":{"sambhota":null}})",
       set([](Settings& s) { s.bo_layout = BoLayout::Sambhota; }), ""},
      {"strict enumeration capitalised", R"({"bo_layout":"Monlam"})", {},
       R"(bo_layout: unknown variant "Monlam", expected one of "monlam", "sambhota" or "microsoft")"},
      {"text enumeration", R"({"tibetan_dialect":" AD "})",
       set([](Settings& s) { s.tibetan_dialect = TibetanDialect::Ad; }), ""},
      {"text enumeration given a number", R"({"tibetan_dialect":2})", {},
       "tibetan_dialect: invalid type: integer `2`, expected a string"},
      {"ui language ug", R"({"ui_language":"ug"})", set([](Settings&) {}), ""},
      {"recall member null", R"({"recall":{"morph":null}})", {},
       "recall: field `morph`: invalid type: null, expected a boolean"},
      {"shortcut member twice", R"({"shortcuts":{"emoji":"Ctrl+Q","emoji":"Ctrl+Q"}})", {},
       "shortcuts: duplicate field `emoji`"},
      {"a capitalised key is another key", R"({"Input_Language":"mvf"})", set([](Settings&) {}), ""},
      {"unknown keys of any depth are skipped",
       R"({"later":{"a":[[[{"b":[null,1.5e300,"x"]}]]]},"input_language":"mvf","x":[]})",
       set([](Settings& s) { s.input_language = "mvf"; }), ""},
      {"a key twice", R"({"incognito":true,"incognito":true})", {}, "duplicate field `incognito`"},
      {"a key twice with other keys between", R"({"theme":"dark","skin":"pine","theme":"light"})", {},
       "duplicate field `theme`"},
      {"an unknown key twice", R"({"x":1,"x":2})", set([](Settings&) {}), ""},
      {"positional: only the first key", R"(["mvf"])", set([](Settings& s) { s.input_language = "mvf"; }), ""},
      {"positional: the first key is text", "[true]", {}, "input_language: invalid type: boolean `true`, expected a string"},
      {"positional: three keys", R"(["mn_cyrl",false,true])", set([](Settings& s) {
         // Values go by place: the first three keys are input_language, learning_enabled and
         // incognito. Those after the end of the array keep their defaults.
         s.input_language = "mn_cyrl";
         s.learning_enabled = false;
         s.incognito = true;
       }),
       ""},
      {"top level null", "null", {}, "invalid type: null, expected struct Settings"},
      {"top level string", R"("settings")", {}, "invalid type: string \"settings\", expected struct Settings"},
      {"top level number", "7", {}, "invalid type: integer `7`, expected struct Settings"},
      {"malformed", "{\n  \"incognito\": tru\n}", {}, "syntax error at line 2 column 16"},
      {"cut short", R"({"incognito":true)", {}, "unexpected end of text at line 1 column 18"},
      {"two objects", "{}\n{}", {}, "syntax error at line 2 column 1"},
      {"empty", "", {}, "unexpected end of text at line 1 column 1"},
      {"blank", " \n\t", {}, "unexpected end of text at line 2 column 2"},
      {"byte-order mark", "\xef\xbb\xbf{}", {}, "syntax error at line 1 column 1"},
      {"column counts characters", "{\"voice_mic_id\":\"中文\" x}", {}, "syntax error at line 1 column 22"},
      {"malformed JSON in an unknown key", R"({"later":[1,}],"input_language":"mvf"})", {},
       "syntax error at line 1 column 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLog log;
    Result<Settings> read = read_text(c.json, log);
    // An empty function converts to false, so this picks between the rows that must succeed and
    // those that must fail.
    if (c.expected) {
      ASSERT_TRUE(read.has_value()) << read.error();
      Settings expected;
      // The change is applied to a default record and the whole record is compared, so a read that
      // also touched some other key would fail.
      c.expected(expected);
      EXPECT_EQ(*read, expected);
    } else {
      ASSERT_FALSE(read.has_value());
      // The complete message is compared, so the wording, the key in front and the position are
      // all fixed by the table.
      EXPECT_EQ(read.error(), c.error);
    }
    // Holds for both kinds of row: errors are returned to the caller, and an unknown key or the
    // language ug does not cause a warning.
    EXPECT_TRUE(log.lines.empty());
  }
}

TEST(SettingsRecord, PositionalFormOfMoreThanEveryKeyFails) {
  std::string text = R"(["zh")";
  // Adds 75 nulls to the one value already there, which makes 76; the next step appends the value
  // that is one too many.
  for (int i = 1; i < 76; ++i) text += ",null";
  text += ",1]";
  RecordingLog log;
  Result<Settings> read = read_text(text, log);
  ASSERT_FALSE(read.has_value());
  // A null does not fit most of these keys and would give a type error. Getting the length error
  // shows that the length is checked before the values are.
  EXPECT_EQ(read.error(), "invalid length 77, expected struct Settings with at most 76 elements");
}

TEST(SettingsRecord, LenientValuesWarnAndTheRestIsRead) {
  RecordingLog log;
  // Two unusable values followed by a good one. For these keys a bad value costs a warning and
  // that key's default, where the stricter keys would make the whole read fail.
  Result<Settings> read = read_text(R"({"skin":"Paper","backdrop":null,"theme":"dark"})", log);
  ASSERT_TRUE(read.has_value()) << read.error();
  // Paper is the default skin, not a match for the text: the capitalised name is not recognised,
  // as the first warning confirms.
  EXPECT_EQ(read->skin, Skin::Paper);
  EXPECT_EQ(read->backdrop, Backdrop::Grassland);
  // The key after the two bad ones is still read, so a warning does not end the reading.
  EXPECT_EQ(read->theme, ThemeMode::Dark);
  // One warning for each bad value, in the order in which the keys stand in the text.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
  EXPECT_TRUE(log.lines[0].second.starts_with("设置项取值无法识别，该项按默认值：unknown variant \"Paper\""));
  EXPECT_EQ(log.lines[1].second,
            "设置项取值无法识别，该项按默认值：invalid type: null, expected a string or an object of one member");
}

// The expected side lists only what remains different from the defaults, so an empty change means
// that the value falls back to its default. This happens to unsupported languages, unacceptable
// addresses and shortcuts that cannot be registered.
TEST(SettingsRecord, NormalisationBringsEveryValueWithinItsRange) {
  struct Case {
    const char* name;
    // Runs on a default record, so a row disturbs just the fields it names and the others must
    // come through unchanged.
    std::function<void(Settings&)> given;
    std::function<void(Settings&)> expected;  // applied to the default record
  };
  using S = Settings&;
  // Sizes are clamped to the nearer end, but the clipboard limit goes up to the next step: 21
  // gives 50, 51 gives 100 and 255 gives 100. The mask loses its high bits, so 4095 becomes 2047.
  // Addresses lose blanks and slashes at the end, even mixed ones, and plain http is kept for
  // loopback hosts alone. App names are trimmed, lower-cased in ASCII, sorted by bytes and made
  // unique. Offline languages are trimmed and made unique but keep their order and are matched by
  // case, so MVF is dropped.
  const Case cases[] = {
      {"font 40", [](S s) { s.win_font_size = 40; }, [](S s) { s.win_font_size = 32; }},
      {"font 5", [](S s) { s.win_font_size = 5; }, [](S s) { s.win_font_size = 12; }},
      {"font 12 and 32 stay", [](S s) { s.win_font_size = 12; }, [](S s) { s.win_font_size = 12; }},
      {"padding 0", [](S s) { s.panel_padding = 0; }, [](S s) { s.panel_padding = 4; }},
      {"padding 21", [](S s) { s.panel_padding = 21; }, [](S s) { s.panel_padding = 20; }},
      {"radius 0 stays", [](S s) { s.panel_corner_radius = 0; }, [](S s) { s.panel_corner_radius = 0; }},
      {"radius 17", [](S s) { s.panel_corner_radius = 17; }, [](S s) { s.panel_corner_radius = 16; }},
      {"volume 0", [](S s) { s.key_sound_volume = 0; }, [](S s) { s.key_sound_volume = 10; }},
      {"volume 150", [](S s) { s.key_sound_volume = 150; }, [](S s) { s.key_sound_volume = 100; }},
      {"clipboard 0", [](S s) { s.clipboard_limit = 0; }, [](S s) { s.clipboard_limit = 20; }},
      {"clipboard 19", [](S s) { s.clipboard_limit = 19; }, [](S s) { s.clipboard_limit = 20; }},
      {"clipboard 20", [](S s) { s.clipboard_limit = 20; }, [](S s) { s.clipboard_limit = 20; }},
      {"clipboard 21", [](S s) { s.clipboard_limit = 21; }, [](S s) { s.clipboard_limit = 50; }},
      {"clipboard 30", [](S s) { s.clipboard_limit = 30; }, [](S s) { s.clipboard_limit = 50; }},
      {"clipboard 50", [](S s) { s.clipboard_limit = 50; }, [](S s) { s.clipboard_limit = 50; }},
      {"clipboard 51", [](S s) { s.clipboard_limit = 51; }, [](S s) { s.clipboard_limit = 100; }},
      {"clipboard 100", [](S s) { s.clipboard_limit = 100; }, [](S s) { s.clipboard_limit = 100; }},
      {"clipboard 255", [](S s) { s.clipboard_limit = 255; }, [](S s) { s.clipboard_limit = 100; }},
      {"mask 4095", [](S s) { s.zh_fuzzy_mask = 4095; }, [](S s) { s.zh_fuzzy_mask = 2047; }},
      {"mask high bits only", [](S s) { s.zh_fuzzy_mask = 0xFFFFF800u; }, [](S) {}},
      {"input bo", [](S s) { s.input_language = "bo"; }, [](S) {}},
      {"input latin", [](S s) { s.input_language = "latin"; }, [](S) {}},
      {"input zh with a space", [](S s) { s.input_language = "zh "; }, [](S) {}},
      {"input mvf stays", [](S s) { s.input_language = "mvf"; }, [](S s) { s.input_language = "mvf"; }},
      {"input mn_cyrl stays", [](S s) { s.input_language = "mn_cyrl"; }, [](S s) { s.input_language = "mn_cyrl"; }},
      {"ui bo", [](S s) { s.ui_language = UiLanguage::Bo; }, [](S) {}},
      {"ui ug", [](S s) { s.ui_language = UiLanguage::Ug; }, [](S) {}},
      {"ui kk_arab from a backup", [](S s) { s.ui_language = UiLanguage::KkArab; }, [](S) {}},
      {"ui en stays", [](S s) { s.ui_language = UiLanguage::En; }, [](S s) { s.ui_language = UiLanguage::En; }},
      {"voice ug with blanks", [](S s) { s.voice_language = " ug "; }, [](S) {}},
      {"voice kk_arab", [](S s) { s.voice_language = "\u3000kk_arab"; }, [](S) {}},
      {"voice en with blanks stays", [](S s) { s.voice_language = " en "; }, [](S s) { s.voice_language = " en "; }},
      {"voice BO stays", [](S s) { s.voice_language = "BO"; }, [](S s) { s.voice_language = "BO"; }},
      {"mic trimmed", [](S s) { s.voice_mic_id = "\t mic 1\u3000"; }, [](S s) { s.voice_mic_id = "mic 1"; }},
      {"api empty", [](S s) { s.api_base_url = ""; }, [](S) {}},
      {"api blank", [](S s) { s.api_base_url = " \u3000 "; }, [](S) {}},
      {"api slashes", [](S s) { s.api_base_url = "///"; }, [](S) {}},
      {"api trailing slash and blanks", [](S s) { s.api_base_url = "  https://api.example.com/ "; },
       [](S s) { s.api_base_url = "https://api.example.com"; }},
      {"api two trailing slashes", [](S s) { s.api_base_url = "https://api.example.com/v1//"; },
       [](S s) { s.api_base_url = "https://api.example.com/v1"; }},
      {"api slashes with blanks between", [](S s) { s.api_base_url = " https://api.example.com/ /\u3000/ "; },
       [](S s) { s.api_base_url = "https://api.example.com"; }},
      {"api blanks and slashes only", [](S s) { s.api_base_url = "/ / /"; }, [](S) {}},
      {"api plain http", [](S s) { s.api_base_url = "http://api.example.com"; }, [](S) {}},
      {"api no scheme", [](S s) { s.api_base_url = "api.example.com"; }, [](S) {}},
      {"api other scheme", [](S s) { s.api_base_url = "ftp://api.example.com"; }, [](S) {}},
      {"api scheme only", [](S s) { s.api_base_url = "https://"; }, [](S) {}},
      {"api no host", [](S s) { s.api_base_url = "https:///path"; }, [](S) {}},
      {"api http to loopback", [](S s) { s.api_base_url = "http://127.0.0.1:8443/"; },
       [](S s) { s.api_base_url = "http://127.0.0.1:8443"; }},
      {"api http to localhost", [](S s) { s.api_base_url = "http://LocalHost:9"; },
       [](S s) { s.api_base_url = "http://LocalHost:9"; }},
      {"api http to ::1", [](S s) { s.api_base_url = "http://[::1]:80/api"; },
       [](S s) { s.api_base_url = "http://[::1]:80/api"; }},
      {"api http hiding a host behind user info", [](S s) { s.api_base_url = "http://localhost@evil.example"; },
       [](S) {}},
      {"api http to a loopback look-alike", [](S s) { s.api_base_url = "http://127.0.0.1.evil.example"; }, [](S) {}},
      {"api upper-case https", [](S s) { s.api_base_url = "HTTPS://API.example.com"; },
       [](S s) { s.api_base_url = "HTTPS://API.example.com"; }},
      {"api https with a bad port", [](S s) { s.api_base_url = "https://api.example.com:x"; }, [](S) {}},
      {"english apps",
       [](S s) { s.win_english_apps = {"Code.exe", " code.exe ", "", "PuTTY.exe"}; },
       [](S s) { s.win_english_apps = {"code.exe", "putty.exe"}; }},
      {"english apps sorted by bytes, prefix first",
       [](S s) { s.win_english_apps = {"WORD.EXE", "word", "\u3000 ", "Émacs.exe", "émacs.exe"}; },
       [](S s) { s.win_english_apps = {"word", "word.exe", "Émacs.exe", "émacs.exe"}; }},
      {"offline languages",
       [](S s) { s.offline_ai_languages = {"mn_cyrl", " mvf", "zh", "MVF", "mn_cyrl"}; },
       [](S s) { s.offline_ai_languages = {"mn_cyrl", "mvf"}; }},
      {"shortcuts repaired", [](S s) { s.shortcuts.emoji = {0x51, kShortcutShift}; }, [](S) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    c.given(s);
    // Works in place on the changed defaults, the same way a record that has just been read is
    // treated.
    normalize_settings(s);
    Settings expected;
    c.expected(expected);
    // Compares the whole record, so correcting one field must not alter another.
    EXPECT_EQ(s, expected);
    // Checks the general rules on top of the row's own result, which would also reveal a row whose
    // expected value is itself not normal.
    expect_normal(s);
    EXPECT_EQ(normalized(s), s);  // normal stays normal
  }
}

TEST(SettingsRecord, ReadThenNormalisedAsTheFileSaysAndNoMore) {
  // Puts several values out of range at once, to show that reading and normalising are two
  // separate steps and that the corrections do not get in each other's way.
  Settings read = read_ok(R"({"win_font_size":40,"clipboard_limit":30,"zh_fuzzy_mask":4095,"ui_language":"ug",
                              "input_language":"latin","voice_language":" ug ","shortcuts":{"emoji":"Shift+Q"}})");
  // Still 40 after reading: the value fits its type, and the limit of 32 applies only once
  // normalize_settings runs.
  EXPECT_EQ(read.win_font_size, 40);
  normalize_settings(read);
  // Only the three numbers end up different from the defaults. The two unsupported languages, the
  // voice language with blanks around it and the shortcut Shift+Q fall back, so they need no line
  // here.
  Settings expected;
  expected.win_font_size = 32;
  expected.clipboard_limit = 50;
  // 4095 has twelve bits set; keeping the lowest eleven leaves 2047.
  expected.zh_fuzzy_mask = 2047;
  EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace tavn
