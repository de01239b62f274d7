// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_log.h"

namespace tavn {
namespace {

// A literal that fails to parse records a non-fatal failure and yields a default JsonValue, so the
// caller carries on. ASSERT_TRUE could not be used here: it returns without a value, and this
// function has to return one.
JsonValue json(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(JsonValue{});
}

// Copies the table of names into a vector so that enums with different numbers of names compare
// against one expected type. The elements are views, so the characters themselves are not copied.
template <class E>
std::vector<std::string_view> names_of() {
  auto names = setting_enum_names<E>();
  return {names.begin(), names.end()};
}

TEST(SettingValues, NamesAreInIndexOrder) {
  using V = std::vector<std::string_view>;
  // Vector equality compares order and length as well as content. Swapping two names, or adding
  // one in the middle, fails here even if every expected name is still present.
  EXPECT_EQ(names_of<BoLayout>(), (V{"monlam", "sambhota", "microsoft"}));
  EXPECT_EQ(names_of<MongolianEncodingMode>(), (V{"unicode", "gb2010", "android", "menksoft"}));
  EXPECT_EQ(names_of<SpaceSelectMode>(), (V{"auto", "on", "off"}));
  EXPECT_EQ(names_of<CandidateOrientation>(), (V{"horizontal", "vertical"}));
  EXPECT_EQ(names_of<ThemeMode>(), (V{"system", "light", "dark"}));
  EXPECT_EQ(names_of<AppTheme>(), (V{"minimal", "paper", "indigo", "pine"}));
  EXPECT_EQ(names_of<VoicePunctMode>(), (V{"keep", "strip", "native"}));
  // Skin and Backdrop share some names at different places: "starry" is index 9 here and index 5
  // in Backdrop, "grassland" is 5 here and 1 there. An index therefore means nothing without its
  // type.
  EXPECT_EQ(names_of<Skin>(), (V{"paper", "indigo", "pine", "sand", "minimal", "grassland", "snowland", "tianshan",
                                 "desert", "starry", "cloud_bubble", "mint_bubble", "berry_bubble"}));
  EXPECT_EQ(names_of<Backdrop>(), (V{"none", "grassland", "snowland", "tianshan", "desert", "starry", "aurora", "mist",
                                     "linen", "tide", "dusk", "garden"}));
  EXPECT_EQ(names_of<TibetanDialect>(), (V{"wz", "ad", "kb"}));
  EXPECT_EQ(names_of<UiLanguage>(), (V{"system", "zh", "en", "bo", "mn_cyrl", "ug", "kk_arab"}));
  EXPECT_EQ(names_of<LatinSwitchKey>(), (V{"shift", "ctrl_space", "off"}));
  // The stored byte is the index.
  EXPECT_EQ(static_cast<int>(Skin::BerryBubble), 12);
  // Pinning the last enumerator ties the enum to its table: twelve names give the indexes 0 to 11,
  // so an enumerator inserted without a name, or the other way round, shows up.
  EXPECT_EQ(static_cast<int>(Backdrop::Garden), 11);
  EXPECT_EQ(static_cast<int>(UiLanguage::KkArab), 6);
  EXPECT_EQ(setting_enum_name(MongolianEncodingMode::Menksoft), "menksoft");
  EXPECT_EQ(setting_enum_name(UiLanguage::Ug), "ug");  // written by name although never read back
}

TEST(SettingValues, EveryNameOfAStrictOrLenientTypeReadsBackAsItsValue) {
  RecordingLog log;
  // The parameter has no name because its value is not used; it lets the compiler deduce E, so
  // each call below needs just a default-constructed enum.
  const auto check = [&]<class E>(E) {
    for (std::size_t i = 0; i < setting_enum_names<E>().size(); ++i) {
      const std::string name(setting_enum_names<E>()[i]);
      // Both accepted spellings are tried for each name: the bare string, such as "monlam", and
      // the object with that name as its one member and null as its value.
      EXPECT_EQ(read_setting_enum<E>(json("\"" + name + "\""), log), static_cast<E>(i)) << name;
      EXPECT_EQ(read_setting_enum<E>(json("{\"" + name + "\":null}"), log), static_cast<E>(i)) << name;
    }
  };
  check(BoLayout{});
  check(MongolianEncodingMode{});
  check(SpaceSelectMode{});
  check(CandidateOrientation{});
  check(ThemeMode{});
  check(AppTheme{});
  check(VoicePunctMode{});
  check(Skin{});
  check(Backdrop{});
  // The values alone would not prove enough for a lenient type. "grassland" is index 1 of
  // Backdrop, which is also its fallback, so a name wrongly refused would still give the right
  // value but would leave a warning here.
  EXPECT_TRUE(log.lines.empty());
}

// Strict means no trimming and no case folding: "Monlam" and " monlam" are both unknown variants.
// An object must have exactly one member, and its value must be null, so {"monlam":1} fails on the
// value although the name is right.
TEST(SettingValues, StrictReadingTakesExactNamesOnly) {
  struct Case {
    const char* json;
    // Empty means that the reading must fail with the error text below; a filled value leaves the
    // error unused.
    std::optional<BoLayout> value;
    std::string error;
  };
  const Case cases[] = {
      {R"("sambhota")", BoLayout::Sambhota, ""},
      {R"({"sambhota":null})", BoLayout::Sambhota, ""},
      {R"("Monlam")", std::nullopt, R"(unknown variant "Monlam", expected one of "monlam", "sambhota" or "microsoft")"},
      {R"(" monlam")", std::nullopt,
       R"(unknown variant " monlam", expected one of "monlam", "sambhota" or "microsoft")"},
      {R"("")", std::nullopt, R"(unknown variant "", expected one of "monlam", "sambhota" or "microsoft")"},
      {R"({"Monlam":null})", std::nullopt,
       R"(unknown variant "Monlam", expected one of "monlam", "sambhota" or "microsoft")"},
      {R"({"monlam":1})", std::nullopt, R"(invalid type: integer `1`, expected null for unit variant "monlam")"},
      {R"({"monlam":{}})", std::nullopt, R"(invalid type: object, expected null for unit variant "monlam")"},
      {R"({})", std::nullopt,
       R"(invalid value: object of 0 members, expected one of "monlam", "sambhota" or "microsoft" or an object of one of them)"},
      {R"({"monlam":null,"sambhota":null})", std::nullopt,
       R"(invalid value: object of 2 members, expected one of "monlam", "sambhota" or "microsoft" or an object of one of them)"},
      {"null", std::nullopt, "invalid type: null, expected a string or an object of one member"},
      {"0", std::nullopt, "invalid type: integer `0`, expected a string or an object of one member"},
      {"true", std::nullopt, "invalid type: boolean `true`, expected a string or an object of one member"},
      {R"(["monlam"])", std::nullopt, "invalid type: array, expected a string or an object of one member"},
  };
  // Each row gets a fresh log, so a line written for one input cannot be blamed on another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    RecordingLog log;
    Result<BoLayout> read = read_setting_enum<BoLayout>(json(c.json), log);
    if (c.value) {
      // Compares the Result itself instead of dereferencing it, so no has_value() check has to
      // come first.
      EXPECT_EQ(read, *c.value);
    } else {
      // ASSERT, because error() has a meaning only on a failed result. It leaves the whole test,
      // so the rows after the first wrongly accepted input are not run.
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error(), c.error);
    }
    // Holds for the refused rows too: a strict reading hands its message to the caller through the
    // Result and writes nothing to the log.
    EXPECT_TRUE(log.lines.empty());
  }
}

// A bad value does not fail the reading here. Skin falls back to index 0, "paper", and Backdrop to
// index 1, "grassland", each with one warning that carries the same kind of message a strict
// reading returns as its error.
TEST(SettingValues, LenientReadingWarnsAndTakesTheFallback) {
  const std::string skins = R"("paper", "indigo", "pine", "sand", "minimal", "grassland", "snowland", "tianshan", )"
                            R"("desert", "starry", "cloud_bubble", "mint_bubble" or "berry_bubble")";
  const std::string backdrops = R"("none", "grassland", "snowland", "tianshan", "desert", "starry", "aurora", "mist", )"
                                R"("linen", "tide", "dusk" or "garden")";
  // The warning is compared as a whole, so this prefix and the message after it must match the
  // logged text byte for byte, including the full-width colon.
  const std::string warn = "设置项取值无法识别，该项按默认值：";
  struct Case {
    const char* name;
    // Chooses the enum to read as, which is a template argument and so cannot be stored in the row
    // itself.
    bool skin;  // else backdrop
    const char* json;
    // An int, so that one table can hold indexes of both enums.
    int value;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"skin by name", true, R"("starry")", 9, ""},
      {"skin capitalised", true, R"("Paper")", 0, warn + R"(unknown variant "Paper", expected one of )" + skins},
      {"skin unknown", true, R"("sunset")", 0, warn + R"(unknown variant "sunset", expected one of )" + skins},
      {"skin a number", true, "3", 0, warn + "invalid type: integer `3`, expected a string or an object of one member"},
      {"skin null", true, "null", 0, warn + "invalid type: null, expected a string or an object of one member"},
      {"backdrop null", false, "null", 1, warn + "invalid type: null, expected a string or an object of one member"},
      {"backdrop object of mist", false, R"({"mist":null})", 7, ""},
      {"backdrop object of mist with 1", false, R"({"mist":1})", 1,
       warn + R"(invalid type: integer `1`, expected null for unit variant "mist")"},
      {"backdrop none", false, R"("none")", 0, ""},
      {"backdrop array", false, R"(["mist"])", 1,
       warn + "invalid type: array, expected a string or an object of one member"},
      {"backdrop fraction", false, "1.5", 1,
       warn + "invalid type: number `1.5`, expected a string or an object of one member"},
      {"backdrop long text cut", false, "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"", 1,
       warn + "unknown variant \"" + std::string(64, 'a') + "...\", expected one of " + backdrops},
      {"backdrop control characters escaped", false, R"("a\nb\"")", 1,
       warn + R"(unknown variant "a\u000ab\"", expected one of )" + backdrops},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLog log;
    // No row expects -1, so a value that was not set by either branch cannot pass.
    int value = -1;
    if (c.skin) {
      auto read = read_setting_enum<Skin>(json(c.json), log);
      // Asserted for the unrecognised inputs as well: the fallback arrives as a success, and a
      // caller sees the difference only in the log.
      ASSERT_TRUE(read.has_value());
      value = static_cast<int>(*read);
    } else {
      auto read = read_setting_enum<Backdrop>(json(c.json), log);
      ASSERT_TRUE(read.has_value());
      value = static_cast<int>(*read);
    }
    EXPECT_EQ(value, c.value);
    if (c.warning.empty()) {
      EXPECT_TRUE(log.lines.empty());
    } else {
      // Exactly one warning per bad value. The ASSERT also guards the indexing of lines[0] below.
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
      EXPECT_EQ(log.lines[0].second, c.warning);
    }
  }
}

// One text goes through three readers with different rules. The dialect ignores case and
// surrounding blanks, including a tab and the wide space U+3000; the other two want the exact
// name. Whatever is not recognised becomes Wz, System or Shift.
TEST(SettingValues, TextReadingsTakeAnyStringWithoutAWord) {
  struct Case {
    const char* text;
    TibetanDialect dialect;
    UiLanguage ui;
    LatinSwitchKey latin;
  };
  const Case cases[] = {
      {"wz", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"ad", TibetanDialect::Ad, UiLanguage::System, LatinSwitchKey::Shift},
      {" AD ", TibetanDialect::Ad, UiLanguage::System, LatinSwitchKey::Shift},
      {"\u3000aD\t", TibetanDialect::Ad, UiLanguage::System, LatinSwitchKey::Shift},
      {"Kb", TibetanDialect::Kb, UiLanguage::System, LatinSwitchKey::Shift},
      {"amdo", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"zh", TibetanDialect::Wz, UiLanguage::Zh, LatinSwitchKey::Shift},
      {"ZH", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"en", TibetanDialect::Wz, UiLanguage::En, LatinSwitchKey::Shift},
      {"mn_cyrl", TibetanDialect::Wz, UiLanguage::MnCyrl, LatinSwitchKey::Shift},
      {" mn_cyrl", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"bo", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"ug", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"kk_arab", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"system", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"ctrl_space", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::CtrlSpace},
      {"Ctrl_space", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"ctrl_spacE", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
      {"off", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Off},
      {"OFF", TibetanDialect::Wz, UiLanguage::System, LatinSwitchKey::Shift},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The plain text functions are checked first, then the same text through read_setting_enum, so
    // the two routes cannot drift apart.
    EXPECT_EQ(parse_tibetan_dialect(c.text), c.dialect);
    EXPECT_EQ(parse_ui_language(c.text), c.ui);
    EXPECT_EQ(parse_latin_switch_key(c.text), c.latin);
    // Built by hand instead of through json(): a raw tab inside a JSON string literal would not
    // parse, and quoting would have to be added around each text.
    JsonValue string;
    string.kind = JsonValue::Kind::String;
    string.text = c.text;
    RecordingLog log;
    EXPECT_EQ(read_setting_enum<TibetanDialect>(string, log), c.dialect);
    EXPECT_EQ(read_setting_enum<UiLanguage>(string, log), c.ui);
    EXPECT_EQ(read_setting_enum<LatinSwitchKey>(string, log), c.latin);
    // Unlike an unknown skin or backdrop, an unknown text is replaced without a warning.
    EXPECT_TRUE(log.lines.empty());
  }
}

TEST(SettingValues, TextReadingsFailTheRecordOnAnythingButAString) {
  RecordingLog log;
  // The object {"ad":null} is included because the strict and lenient enums accept that form;
  // these three types refuse it.
  for (const char* text : {"2", "null", "true", R"({"ad":null})", R"(["ad"])"}) {
    SCOPED_TRACE(text);
    // A failed Result, not a fallback: leniency covers the content of a string, not a value of
    // another kind.
    EXPECT_FALSE(read_setting_enum<TibetanDialect>(json(text), log).has_value());
    EXPECT_FALSE(read_setting_enum<UiLanguage>(json(text), log).has_value());
    EXPECT_FALSE(read_setting_enum<LatinSwitchKey>(json(text), log).has_value());
  }
  // The message expects "a string" alone, without the "or an object of one member" that the other
  // enums add.
  EXPECT_EQ(read_setting_enum<TibetanDialect>(json("2"), log).error(), "invalid type: integer `2`, expected a string");
  EXPECT_TRUE(log.lines.empty());
}

TEST(SettingValues, WrittenNamesReadBackAsTheReaderTakesThem) {
  RecordingLog log;
  for (std::size_t i = 0; i < setting_enum_names<UiLanguage>().size(); ++i) {
    const auto written = static_cast<UiLanguage>(i);
    JsonValue name;
    name.kind = JsonValue::Kind::String;
    name.text = setting_enum_name(written);
    // These four of the seven languages survive being written and read again. A stored Bo, Ug or
    // KkArab is written under its own name but comes back as System, which the expectation below
    // spells out.
    const bool kept = written == UiLanguage::System || written == UiLanguage::Zh || written == UiLanguage::En ||
                      written == UiLanguage::MnCyrl;
    EXPECT_EQ(read_setting_enum<UiLanguage>(name, log), kept ? written : UiLanguage::System) << name.text;
  }
  // Both types have three names, so one loop with the literal 3 covers them; a fourth name in
  // either would need this bound raised.
  for (std::size_t i = 0; i < 3; ++i) {
    JsonValue name;
    name.kind = JsonValue::Kind::String;
    name.text = setting_enum_name(static_cast<TibetanDialect>(i));
    EXPECT_EQ(read_setting_enum<TibetanDialect>(name, log), static_cast<TibetanDialect>(i));
    // Reuses the JsonValue: its kind is still String, and just the text changes.
    name.text = setting_enum_name(static_cast<LatinSwitchKey>(i));
    EXPECT_EQ(read_setting_enum<LatinSwitchKey>(name, log), static_cast<LatinSwitchKey>(i));
  }
}

// Recall can be given as an object keyed by field name or as an array in field order. Fields left
// out keep their default in both forms, which is true for all six.
TEST(SettingValues, RecallByNameOrByPlace) {
  struct Case {
    const char* json;
    std::optional<Recall> recall;
    std::string error;
  };
  // In [false,false] the first two places are phrase_assoc and morph, and the other four stay
  // true. Unknown keys are skipped whatever they hold, and names are case-sensitive, so "Morph":1
  // is ignored where "morph":0 is a type error. A repeated field is refused even with equal
  // values, and an array may be short but not longer than six.
  const Case cases[] = {
      {"{}", Recall{}, ""},
      {R"({"morph":false})", Recall{true, false, true, true, true, true}, ""},
      {R"({"phrase_assoc":false,"typo_correction":false})", Recall{false, true, true, true, true, false}, ""},
      {R"({"other":[1,[2,{"x":null}]],"abbrev":false})", Recall{true, true, false, true, true, true}, ""},
      {R"({"Morph":1})", Recall{}, ""},
      {"[]", Recall{}, ""},
      {"[false,false]", Recall{false, false, true, true, true, true}, ""},
      {"[true,true,true,true,true,false]", Recall{true, true, true, true, true, false}, ""},
      {R"({"morph":null})", std::nullopt, "field `morph`: invalid type: null, expected a boolean"},
      {R"({"morph":0})", std::nullopt, "field `morph`: invalid type: integer `0`, expected a boolean"},
      {R"({"morph":false,"morph":false})", std::nullopt, "duplicate field `morph`"},
      {"[true,true,true,true,true,true,true]", std::nullopt,
       "invalid length 7, expected struct Recall with at most 6 elements"},
      {"[true,null]", std::nullopt, "field `morph`: invalid type: null, expected a boolean"},
      {"null", std::nullopt, "invalid type: null, expected struct Recall"},
      {"true", std::nullopt, "invalid type: boolean `true`, expected struct Recall"},
      {R"("all")", std::nullopt, "invalid type: string \"all\", expected struct Recall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Result<Recall> read = read_recall(json(c.json));
    if (c.recall) {
      // Prints the reader's own message when a row that should be accepted is refused.
      ASSERT_TRUE(read.has_value()) << read.error();
      EXPECT_EQ(*read, *c.recall);
    } else {
      ASSERT_FALSE(read.has_value());
      // Errors inside an array still name the field: the null in [true,null] is reported against
      // `morph`, the second place.
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

TEST(SettingValues, StatusBarPositionIsNullOrTwoSigned32BitIntegers) {
  struct Case {
    const char* json;
    // Separate from position because there are three outcomes: a failure, a success with a
    // position, and a success without one, which is what null gives.
    bool ok;
    std::optional<StatusBarPosition> position;
    std::string error;
  };
  // The limits of a signed 32-bit integer are accepted, and one step beyond either is refused. The
  // check goes by how the number is written: 2e0 equals 2 but is refused like 1.5, while -0 is
  // taken as 0. Unlike Recall, the array must have exactly its full length.
  const Case cases[] = {
      {"null", true, std::nullopt, ""},
      {"[-10,20]", true, StatusBarPosition{-10, 20}, ""},
      {"[-2147483648,2147483647]", true, StatusBarPosition{-2147483648, 2147483647}, ""},
      {"[0,-0]", true, StatusBarPosition{0, 0}, ""},
      {"[1,2,3]", false, std::nullopt, "invalid length 3, expected an array of length 2"},
      {"[1]", false, std::nullopt, "invalid length 1, expected an array of length 2"},
      {"[]", false, std::nullopt, "invalid length 0, expected an array of length 2"},
      {"[1.5,2]", false, std::nullopt, "invalid value: number `1.5`, expected i32"},
      {"[1,2e0]", false, std::nullopt, "invalid value: number `2e0`, expected i32"},
      {"[2147483648,0]", false, std::nullopt, "invalid value: integer `2147483648`, expected i32"},
      {"[0,-2147483649]", false, std::nullopt, "invalid value: integer `-2147483649`, expected i32"},
      {R"(["1",2])", false, std::nullopt, "invalid type: string \"1\", expected i32"},
      {"[null,2]", false, std::nullopt, "invalid type: null, expected i32"},
      {R"({"x":1,"y":2})", false, std::nullopt, "invalid type: object, expected null or an array of length 2"},
      {"0", false, std::nullopt, "invalid type: integer `0`, expected null or an array of length 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto read = read_status_bar_position(json(c.json));
    if (c.ok) {
      ASSERT_TRUE(read.has_value()) << read.error();
      // *read is itself an optional, so for null this compares two empty optionals rather than two
      // positions.
      EXPECT_EQ(*read, c.position);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace tavn
