// SPDX-License-Identifier: Apache-2.0
// The shared option lists: the interface-language texts with the system's language, where a
// language code stands, the translation languages, three-choice rows and word-pack updates.
#include "model/option_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::no_tables;
using testing::real_english;

// Calls each option-text function directly and compares the whole result with literal texts. The
// tables handed in choose the words: real_english() gives catalog texts, while no_tables() makes a
// lookup show its key, which reveals the keys a function asks for and their order. Most tests run
// a local case table through one loop, so a new rule usually means one more row. The tests share
// no state and can run in any order.
TEST(UiLanguageOptionText, TheSystemOptionNamesTheLanguageTheIdentifierResolvesTo) {
  struct Case {
    std::uint16_t system;
    const char* expected;
  };
  // A Windows language identifier keeps the primary language in its low ten bits and the
  // sublanguage above them. 0x0409, 0x0809, 0x0C09 and 0x0009 all reduce to 0x009, so each gives
  // English. The three Mongolian rows reduce to 0x050, yet only 0x0450 gives Монгол, so there the
  // sublanguage has to count too. Tibetan gives 中文 although the option itself offers a Tibetan
  // value.
  const Case cases[] = {
      {0x0409, "Follow system\uFF08English\uFF09"},  // English, United States
      {0x0809, "Follow system\uFF08English\uFF09"},  // English, United Kingdom
      {0x0C09, "Follow system\uFF08English\uFF09"},  // English, Australia
      {0x0009, "Follow system\uFF08English\uFF09"},  // English, neutral
      {0x0450, "Follow system\uFF08Монгол\uFF09"},   // Mongolian, Cyrillic
      {0x0850, "Follow system\uFF08中文\uFF09"},     // Mongolian, traditional script
      {0x0C50, "Follow system\uFF08中文\uFF09"},
      {0x0451, "Follow system\uFF08中文\uFF09"},  // Tibetan
      {0x0051, "Follow system\uFF08中文\uFF09"},
      {0x0480, "Follow system\uFF08中文\uFF09"},  // Uyghur
      {0x0080, "Follow system\uFF08中文\uFF09"},
      {0x043F, "Follow system\uFF08中文\uFF09"},  // Kazakh
      {0x003F, "Follow system\uFF08中文\uFF09"},
      {0x0804, "Follow system\uFF08中文\uFF09"},  // Chinese, PRC
      {0x0419, "Follow system\uFF08中文\uFF09"},  // Russian
      {0x0000, "Follow system\uFF08中文\uFF09"},  // nothing known
  };
  for (const Case& c : cases) {
    // Value 0 is the choice that follows the system. The identifier is streamed in hexadecimal so
    // a failure can be matched to its row in the table.
    EXPECT_EQ(ui_language_option_text(real_english(), 0, c.system), c.expected) << std::hex << c.system;
  }
}

TEST(UiLanguageOptionText, TheBracketsAreFullWidthParentheses) {
  const std::string text = ui_language_option_text(real_english(), 0, 0x0409);
  // The literal is split before "English" because a hex escape takes every hex digit after it, and
  // the E would become part of \x88. The bytes EF BC 88 and EF BC 89 are U+FF08 and U+FF09 in
  // UTF-8.
  EXPECT_EQ(text, "Follow system\xEF\xBC\x88" "English\xEF\xBC\x89");
  // A plain byte search is enough here, since a multi-byte UTF-8 character contains no byte in the
  // ASCII range.
  EXPECT_EQ(text.find('('), std::string::npos);
  EXPECT_EQ(text.find(')'), std::string::npos);
}

TEST(UiLanguageOptionText, ValuesOneToFourAreNativeNamesWhateverTheSystemOrInterfaceLanguage) {
  const std::pair<std::uint8_t, const char*> cases[] = {{1, "中文"}, {2, "English"}, {3, "བོད་ཡིག"}, {4, "Монгол"}};
  // Going through no_tables() as well shows that the names do not come from the strings argument:
  // a lookup there would give a key instead of a name.
  for (const UiTables strings : {real_english(), ui_string_tables(UiLanguage::Zh), no_tables()}) {
    for (const std::uint16_t system : {std::uint16_t{0x0409}, std::uint16_t{0x0450}}) {
      for (const auto& [value, native] : cases) EXPECT_EQ(ui_language_option_text(strings, value, system), native);
    }
  }
}

TEST(UiLanguageOptionText, TheSystemTextComesFromTheCatalogAndShowsItsKeyWithoutOne) {
  // The expected prefix is looked up rather than written out, so rewording the Chinese catalog
  // leaves this test alone. The bracketed name stays English because it follows the system
  // language, not the interface language.
  EXPECT_EQ(ui_language_option_text(ui_string_tables(UiLanguage::Zh), 0, 0x0409),
            localized_text(ui_string_tables(UiLanguage::Zh), "choice.ui_language.system") + "\uFF08English\uFF09");
  EXPECT_EQ(ui_language_option_text(no_tables(), 0, 0x0450), "choice.ui_language.system\uFF08Монгол\uFF09");
}

TEST(UiLanguageOptionText, ALanguageTheCatalogLacksShowsAQuestionMark) {
  // This overload takes the source of the native names separately from the table for the
  // surrounding text. Here that source has zh and mn_cyrl only, so English and Tibetan have no
  // name to show.
  UiStrings without_en;
  without_en.emplace("zh", parse_ui_string_table("zh", R"({"_native": "中文"})"));
  without_en.emplace("mn_cyrl", parse_ui_string_table("mn_cyrl", R"({"_native": "Монгол"})"));
  struct Case {
    std::uint8_t value;
    std::uint16_t system;
    const char* expected;
  };
  // A missing name turns into "?" and is not replaced by another language's name. With value 0 and
  // 0x0409 the system resolves to English, which is absent, so only the bracket holds "?". With
  // 0x0451 it resolves to Chinese, which is present.
  const Case cases[] = {
      {2, 0x0409, "?"},
      {3, 0x0409, "?"},
      {1, 0x0409, "中文"},
      {4, 0x0409, "Монгол"},
      {0, 0x0409, "Follow system\uFF08?\uFF09"},
      {0, 0x0809, "Follow system\uFF08?\uFF09"},
      {0, 0x0450, "Follow system\uFF08Монгол\uFF09"},
      {0, 0x0451, "Follow system\uFF08中文\uFF09"},
  };
  for (const Case& c : cases) {
    // The value is an eight-bit integer that a stream would print as a character, hence the cast.
    // It is written before std::hex, so it shows in decimal.
    EXPECT_EQ(ui_language_option_text(real_english(), without_en, c.value, c.system), c.expected)
        << int(c.value) << " " << std::hex << c.system;
  }
  // Chinese, the result for identifiers nothing else matches, gets no special treatment: an empty
  // source gives "?" for it as well.
  EXPECT_EQ(ui_language_option_text(real_english(), UiStrings{}, 0, 0x0804), "Follow system\uFF08?\uFF09");
}

TEST(LanguageOptionIndex, FindsTheFirstWholeMatchCountingTheFirstCode) {
  constexpr std::array<Language, 3> voice = {Language::Mvf, Language::MnCyrl, Language::Zh};
  struct Case {
    const char* name;
    // No value and an empty text mean different things. An empty text is a real entry at index 0
    // that the code "" selects, and it moves the languages up by one: "zh" is index 2 without a
    // first code and 3 with one.
    std::optional<std::string_view> first;
    std::string_view code;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"no first code: the first language", std::nullopt, "mvf", 0},
      {"no first code: the last language", std::nullopt, "zh", 2},
      {"empty first code selects itself", std::string_view(""), "", 0},
      {"after the first code", std::string_view(""), "mvf", 1},
      {"after the first code, last", std::string_view(""), "zh", 3},
      {"no empty code without a first code", std::nullopt, "", std::nullopt},
      {"a prefix is no match", std::string_view(""), "mn", std::nullopt},
      {"a longer text is no match", std::string_view(""), "zh ", std::nullopt},
      {"case matters", std::string_view(""), "ZH", std::nullopt},
      {"a language not listed", std::string_view(""), "bo", std::nullopt},
      {"the first code wins over an equal language", std::string_view("zh"), "zh", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(language_option_index(c.first, voice, c.code), c.expected);
  }
  // With no languages listed, only the first code could match, and neither call offers one equal
  // to its code.
  EXPECT_EQ(language_option_index(std::string_view(""), {}, "mvf"), std::nullopt);
  EXPECT_EQ(language_option_index(std::nullopt, {}, ""), std::nullopt);
}

TEST(InputLanguageLabels, TraditionalMongolianCyrillicMongolianChinese) {
  EXPECT_EQ(input_language_labels(real_english()),
            (std::array<std::string, 3>{"Traditional Mongolian", "Cyrillic Mongolian", "Chinese"}));
  // Over no tables the keys prove the order independently of how the English labels are worded.
  EXPECT_EQ(input_language_labels(no_tables()), (std::array<std::string, 3>{"lang.mvf", "lang.mn_cyrl", "lang.zh"}));
}

TEST(ThreeChoiceRow, ADropdownOfTheKeysTextsInOrderOnAMadeRow) {
  // The options keep the order given here, and the last key is absent from the catalog on purpose,
  // so it must appear as itself. No label is passed: the row finds it from its id.
  const PageRow row =
      three_choice_row(real_english(), "theme", {"choice.theme.dark", "choice.theme.system", "no.such.key"});
  EXPECT_EQ(row.id, "theme");
  EXPECT_EQ(row.label, "Light / Dark");
  // Must hold before the std::get below, which throws when the variant holds another kind.
  ASSERT_EQ(kind_id(row.kind), RowKindId::Dropdown);
  EXPECT_EQ(std::get<row_kind::Dropdown>(row.kind).options,
            (std::vector<std::string>{"Dark", "Follow System", "no.such.key"}));
  EXPECT_FALSE(row.group_start);
  EXPECT_TRUE(row.enabled);
}

TEST(TranslationLanguageOptions, FiveLanguagesAndTheAutomaticEntryFirstWhenAsked) {
  const std::vector<std::string> languages = {"Chinese", "Traditional Mongolian", "Cyrillic Mongolian", "English",
                                              "Russian"};
  EXPECT_EQ(translation_language_options(real_english(), false), languages);
  std::vector<std::string> with_automatic = languages;
  // The automatic entry pushes every language up by one, so Chinese is index 0 in one list and 1
  // in the other. An index is only meaningful together with the flag its list was built with.
  with_automatic.insert(with_automatic.begin(), "Detect automatically");
  EXPECT_EQ(translation_language_options(real_english(), true), with_automatic);
  EXPECT_EQ(translation_language_options(no_tables(), true),
            (std::vector<std::string>{"tr.auto", "ai.lang.zh", "ai.lang.mvf", "ai.lang.mn_cyrl", "ai.lang.en",
                                      "ai.lang.ru"}));
}

// An entry is listed when some installed entry with the same id has a lower version, or when the
// catalog checksum is not empty and differs from the installed one. A pack that is not installed
// is never an update.
TEST(UpdatablePackIds, WhichCatalogEntriesHaveAnUpdate) {
  struct Case {
    const char* name;
    std::vector<PackVersion> catalog;
    std::vector<PackVersion> installed;
    std::vector<std::string> expected;
  };
  // Each entry reads id, checksum, version. For "installed is newer, other checksum" the version
  // test fails, as 1 is not above 2, but "s2" differs from "s1", so "a" is listed. An empty
  // catalog checksum leaves the decision to the version alone. Two matching installed entries
  // still give the id once, and one differing entry among them is enough.
  const Case cases[] = {
      {"newer version", {{"a", "s1", 2}}, {{"a", "s1", 1}}, {"a"}},
      {"same version and checksum", {{"a", "s1", 2}}, {{"a", "s1", 2}}, {}},
      {"same version, other checksum", {{"a", "s2", 2}}, {{"a", "s1", 2}}, {"a"}},
      {"checksum of another length", {{"a", "s1x", 2}}, {{"a", "s1", 2}}, {"a"}},
      {"empty catalog checksum", {{"a", "", 2}}, {{"a", "s1", 2}}, {}},
      {"empty catalog checksum, newer version", {{"a", "", 3}}, {{"a", "s1", 2}}, {"a"}},
      {"installed is newer, same checksum", {{"a", "s1", 1}}, {{"a", "s1", 2}}, {}},
      {"installed is newer, other checksum", {{"a", "s2", 1}}, {{"a", "s1", 2}}, {"a"}},
      {"not installed", {{"a", "s2", 9}}, {{"b", "s1", 1}}, {}},
      {"ids compare whole", {{"a", "s2", 9}}, {{"A", "s1", 1}, {"a ", "s1", 1}}, {}},
      {"matched by two installed entries: once", {{"a", "s2", 2}}, {{"a", "s1", 1}, {"a", "s0", 1}}, {"a"}},
      {"one of two installed entries differs", {{"a", "s1", 2}}, {{"a", "s1", 2}, {"a", "s1", 1}}, {"a"}},
      {"in catalog order", {{"c", "", 2}, {"a", "", 2}, {"b", "", 2}}, {{"a", "", 1}, {"b", "", 1}, {"c", "", 1}},
       {"c", "a", "b"}},
      {"nothing installed", {{"a", "s", 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(updatable_pack_ids(c.catalog, c.installed), c.expected);
  }
}

}  // namespace
}  // namespace tavn::settings_model
