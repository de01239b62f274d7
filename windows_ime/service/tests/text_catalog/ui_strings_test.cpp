// SPDX-License-Identifier: Apache-2.0
#include "text_catalog/ui_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_language.h"

namespace tavn {
namespace {

// Checks the path from a language setting to a text: the setting, or the Windows language number
// when it is System, picks a table with zh as its fallback, and a lookup tries the two before
// showing the key. Shipped tables serve for the real texts, while small tables parsed from inline
// JSON show cases such as a key held by one side only. Further tests cover lenient parsing,
// filling of placeholders, locale names and language labels. One test changes the language of the
// process, which is shared state, and sets it back to System at its end.
TEST(UiCatalog, TablesResolveByTheSettingAndFollowingTheSystemNeverPicksBoUgOrKazakh) {
  const UiTables ug = ui_string_tables(UiLanguage::Ug, 0);
  EXPECT_EQ(ug.table->code, "ug");
  EXPECT_TRUE(ug.table->rtl);
  EXPECT_EQ(ug.fallback->code, "zh");
  const UiTables zh = ui_string_tables(UiLanguage::Zh, 0);
  // Both are pointers, so this says that zh is its own fallback as the same object, not as an
  // equal copy.
  EXPECT_EQ(zh.table, zh.fallback);

  struct Case {
    std::uint16_t windows;
    const char* code;
  };
  // The whole number decides for Mongolian: 0x0450 and 0x0850 share the low ten bits 0x50, yet
  // only the first gives mn_cyrl. Both English numbers, 0x0409 and 0x0809, give en, and 0 falls to
  // zh like the other unmatched ones.
  const Case cases[] = {{0x0451, "zh"}, {0x0051, "zh"}, {0x0450, "mn_cyrl"}, {0x0850, "zh"}, {0x0C50, "zh"},
                        {0x0409, "en"}, {0x0809, "en"}, {0x0419, "zh"},      {0x043F, "zh"}, {0x0480, "zh"},
                        {0x0000, "zh"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ui_string_tables(UiLanguage::System, c.windows).table->code, c.code) << std::hex << c.windows;
  }
}

TEST(UiCatalog, LookupsFallBackToZhThenToTheKey) {
  const UiTables en = ui_string_tables(UiLanguage::En, 0);
  const UiTables bo = ui_string_tables(UiLanguage::Bo, 0);
  EXPECT_EQ(ui_text(en, "lang.latin"), "English ABC");
  EXPECT_EQ(ui_text(bo, "lang.latin"), "英文 ABC");  // bo carries the zh text until translated
  EXPECT_EQ(ui_text(en, "sec.nothing"), "sec.nothing");
  // Metadata is kept apart from the entries, so its name is looked up like an unknown key and
  // comes back as it is.
  EXPECT_EQ(ui_text(en, "_native"), "_native");
  // lookup_text reports a missing key as nullopt; showing the key instead is what ui_text adds.
  EXPECT_EQ(lookup_text(*en.table, "sec.nothing"), std::nullopt);
  EXPECT_EQ(lookup_text(*en.table, "lang.zh"), "Chinese");
  // A key the chosen table lacks comes from zh; a number under a text key is no text.
  const UiStringTable zh_fixture = parse_ui_string_table("zh", R"({"a.b": "甲", "c.d": "乙"})");
  // The 7 is not taken as an entry, so c.d counts as missing in en and the zh text answers.
  const UiStringTable en_fixture = parse_ui_string_table("en", R"({"a.b": "A", "c.d": 7})");
  // UiTables holds pointers, so both fixtures have to outlive it.
  const UiTables fixture{&en_fixture, &zh_fixture};
  EXPECT_EQ(ui_text(fixture, "a.b"), "A");
  EXPECT_EQ(ui_text(fixture, "c.d"), "乙");
  EXPECT_EQ(localized_text(en, "msg.tr.no_target"), "Click back into the window you want to type in");
  // The label is the same text that the zh table holds under lang.mvf.
  EXPECT_EQ(language_label(ui_string_tables(UiLanguage::Zh, 0), Language::Mvf), "传统蒙古文");
  EXPECT_EQ(bo.table->native, "བོད་ཡིག");
  EXPECT_EQ(catalog_text(UiLanguage::En, "hud.latin"), "English ABC");
}

TEST(UiCatalog, TwoTableLookupTakesTheCurrentTableThenTheDefaultThenNothing) {
  const UiStringTable current = parse_ui_string_table("en", R"({"both": "current", "own": "only current", "": "blank"})");
  // "both" and "Both" are separate entries, which lets the cases below tell an exact match from
  // one that ignores case.
  const UiStringTable fallback = parse_ui_string_table("zh", R"({"both": "默认", "default": "只在默认", "Both": "大写"})");
  struct Case {
    const UiStringTable* current;
    const UiStringTable* fallback;
    std::string_view key;
    // An empty optional stands for no text at all, distinct from a text that is empty.
    std::optional<std::string_view> text;
  };
  const Case cases[] = {
      {&current, &fallback, "both", "current"},
      {&current, &fallback, "own", "only current"},
      {&current, &fallback, "default", "只在默认"},
      {&current, &fallback, "neither", std::nullopt},
      // Keys compare byte for byte: no case folding, no prefix match, the empty key is a key.
      {&current, &fallback, "BOTH", std::nullopt},
      {&current, &fallback, "Both", "大写"},
      {&current, &fallback, "bot", std::nullopt},
      {&current, &fallback, "", "blank"},
      // A missing table holds nothing; the other still answers.
      {nullptr, &fallback, "both", "默认"},
      {&current, nullptr, "default", std::nullopt},
      {nullptr, nullptr, "both", std::nullopt},
  };
  for (const Case& c : cases) {
    // The key is printed on failure because several cases share the same tables.
    EXPECT_EQ(lookup_text(c.current, c.fallback, c.key), c.text) << "key " << c.key;
  }
  // The caller shows the key itself when neither table has it.
  EXPECT_EQ(ui_text(UiTables{&current, &fallback}, "neither"), "neither");
}

TEST(UiCatalog, EveryShippedDocumentParsesAndZhAndEnHoldTheSameKeys) {
  const UiStrings& strings = load_ui_string_tables();
  std::vector<std::string> codes;
  // The codes are collected in the order in which the documents are listed, so a reordering fails
  // as well as a missing language.
  for (const auto& [code, document] : ui_catalog_documents()) codes.emplace_back(code);
  EXPECT_EQ(codes, (std::vector<std::string>{"zh", "en", "bo", "mn_cyrl", "ug", "kk_arab"}));
  ASSERT_EQ(strings.size(), 6u);
  std::vector<std::string> zh_keys, en_keys;
  for (const auto& [key, text] : strings.at("zh").entries) zh_keys.push_back(key);
  for (const auto& [key, text] : strings.at("en").entries) en_keys.push_back(key);
  // Comparing the whole lists finds a key that only one of the two has, which equal counts would
  // miss.
  EXPECT_EQ(zh_keys, en_keys);
  // Parsing must not trim: the blank at the front joins this text to the sentence before it.
  EXPECT_EQ(strings.at("en").entries.at("msg.ctl.phrases_overwritten"), " ({} with the same shortcut were replaced)");
  // The escaped breaks in the document arrive as real newlines in the entry.
  EXPECT_EQ(strings.at("zh").entries.at("msg.feedback.clip_template"), "收件人:{}\n主题:{}\n\n{}");
  EXPECT_EQ(strings.at("kk_arab").native, "قازاقشا");
}

TEST(UiCatalog, ADocumentIsReadLeniently) {
  struct Case {
    const char* document;
    std::size_t entries;
    const char* native;
  };
  // In the first case only a.b is an entry, as _native and _rtl are metadata and 3 and true are
  // not texts. Input that is not one single object gives an empty table named by its code, xx. A
  // _native of the wrong type loses only itself, and the entry a stays.
  const Case cases[] = {
      {"\n {\"_native\": \"N\", \"_rtl\": true, \"a.b\": \"t\", \"c\": 3, \"d\": true}\n", 1, "N"},
      {"{\"a\": \"t\"} {\"b\": \"u\"}", 0, "xx"},  // a second value
      {"[\"a\"]", 0, "xx"},
      {"", 0, "xx"},
      {"{\"_native\": 5, \"a\": \"t\"}", 1, "xx"},
  };
  for (const Case& c : cases) {
    const UiStringTable table = parse_ui_string_table("xx", c.document);
    EXPECT_EQ(table.entries.size(), c.entries) << c.document;
    EXPECT_EQ(table.native, c.native) << c.document;
  }
  // Reads the first case again because it is the one with _rtl set; keep it first.
  EXPECT_TRUE(parse_ui_string_table("xx", cases[0].document).rtl);
}

TEST(UiCatalog, PlaceholdersFillLeftmostFirst) {
  const UiTables en = ui_string_tables(UiLanguage::En, 0);
  EXPECT_EQ(fill_placeholders(ui_text(en, "a11y.item_of"), {"OCR", "3", "10"}), "OCR (item 3 of 10)");
  // The first value turns "{} and {}" into "{} and {}" again, and x then goes into the leftmost
  // pair, which is the one just inserted.
  EXPECT_EQ(fill_placeholders("{} and {}", {"{}", "x"}), "x and {}");  // the filled value's own braces count
  // A value with no mark left to fill is dropped.
  EXPECT_EQ(fill_placeholders("none", {"x"}), "none");
}

TEST(UiCatalog, TheInputLanguageSettingReadsAsATypedLanguage) {
  Settings settings;
  // Only the exact lower-case names mvf and mn_cyrl give their own language. Interface languages
  // such as bo and ug, the upper-case MVF and the empty setting all read as Zh.
  for (const auto& [text, language] : std::vector<std::pair<std::string, Language>>{
           {"mvf", Language::Mvf}, {"mn_cyrl", Language::MnCyrl}, {"zh", Language::Zh}, {"bo", Language::Zh},
           {"ug", Language::Zh}, {"kk_arab", Language::Zh}, {"MVF", Language::Zh},
           {"", Language::Zh}}) {
    settings.input_language = text;
    EXPECT_EQ(current_input_language(settings), language) << text;
  }
}

TEST(UiCatalog, LocaleNamesMapToWindowsLanguages) {
  // The encoding after the dot does not matter; mn_MN below has none and is matched too.
  EXPECT_EQ(ui_language_of_locale("en_GB.UTF-8"), 0x0809);
  EXPECT_EQ(ui_language_of_locale("en_US.UTF-8"), 0x0409);
  EXPECT_EQ(ui_language_of_locale("mn_MN"), 0x0450);
  EXPECT_EQ(ui_language_of_locale("zh_CN.UTF-8"), 0x0804);
  // 0 means that no language matched, and a System setting given 0 ends at zh.
  EXPECT_EQ(ui_language_of_locale("C"), 0);
  // A name that merely begins with en is not taken for English.
  EXPECT_EQ(ui_language_of_locale("english"), 0);
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

TEST(UiCatalog, TheProcessLanguageStartsFollowingTheSystemUntilAProgramSetsIt) {
  // Holds only if no test run earlier in this process left another language set.
  EXPECT_EQ(process_ui_language(), UiLanguage::System);
  set_process_ui_language(UiLanguage::En);
  EXPECT_EQ(current_ui_string_tables().table->code, "en");
  // The setting belongs to the whole process, so it is put back for the tests that follow. The
  // check above does not stop the test on failure, so this line is still reached.
  set_process_ui_language(UiLanguage::System);
}

TEST(UiCatalog, EveryLanguageHasItsLabelAndAValueOutsideTheListReadsAsTibetan) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh, 0);
  const struct {
    Language language;
    std::string_view label;
  } cases[] = {
      {Language::Bo, "藏文"},       {Language::Mvf, "传统蒙古文"}, {Language::MnCyrl, "西里尔蒙古文"},
      {Language::Ug, "维吾尔文"},   {Language::KkArab, "哈萨克文"}, {Language::Zh, "中文"},
      {Language::Latin, "英文 ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(language_label(zh, c.language), c.label) << language_code(c.language);
  // A value that names no listed language still gets a label, the one of Bo, so a caller need not
  // check the range first.
  EXPECT_EQ(language_label(zh, static_cast<Language>(7)), "藏文");
  EXPECT_EQ(language_label(zh, static_cast<Language>(200)), "藏文");
}

}  // namespace
}  // namespace tavn
