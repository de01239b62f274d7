// SPDX-License-Identifier: Apache-2.0
// The languages page: its rows, the dictionary and try-out rows, and the keyboard preview over the
// service's key layouts: which layout it shows, what each key's labels and cap are, and the
// Tibetan fallback.
#include "model/language_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "../../../service/tests/settings/recording_log.h"
#include "catalog_fixture.h"
#include "keymap/embedded_layouts.h"
#include "keymap/key_names.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// Checks the languages page and the keyboard preview inside it, comparing the preview with layouts
// loaded through the service's own functions. The helpers build on one another: data_for sets the
// language choices, language_rows and tibetan_rows load a layout and turn it into preview rows,
// and key_of picks one key out of such rows. preview_cases gives two tests the same scenarios.
// RecordingLog is used where a warning must be noticed, NullLogSink where the builder merely needs
// a sink.
UiTables english_catalog() { return ui_string_tables(UiLanguage::En); }
UiTables chinese_catalog() { return ui_string_tables(UiLanguage::Zh); }

// An empty preview leaves the choice to the input language. bo_layout matters only when the
// language shown is Tibetan, so other callers can leave the default.
PageData data_for(std::optional<Language> input, std::optional<Language> preview,
                  BoLayout bo_layout = BoLayout::Monlam) {
  PageData data;
  data.input_language = input;
  data.preview_language = preview;
  data.bo_layout = bo_layout;
  return data;
}

// Log output is dropped here, so a test that cares about warnings has to call the builder with a
// log of its own.
SettingsPage english_page(const PageData& data = {}) {
  NullLogSink log;
  return build_language_section(english_catalog(), data, log);
}

// The preview rows over a layout the service loads, checking it loads without a warning.
std::vector<PreviewKeyRow> rows_of(std::optional<KeyLayout> layout, const RecordingLog& log) {
  // The callers load the layout while evaluating the arguments, so the log already holds whatever
  // the load wrote when this line runs.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(layout.has_value());
  // A failed load is passed on as null, which gives rows with caps only. The test then reports the
  // failure above instead of dereferencing an empty optional.
  return preview_key_rows(layout ? &*layout : nullptr);
}

std::vector<PreviewKeyRow> language_rows(Language language) {
  RecordingLog log;
  return rows_of(layout_json_for(language, log), log);
}

// Tibetan has several layouts, so it is loaded by layout choice rather than by language.
std::vector<PreviewKeyRow> tibetan_rows(BoLayout which) {
  RecordingLog log;
  return rows_of(load_keymap(which, log), log);
}

// The preview key of a code, found through the preview's own code list.
const PreviewKey& key_of(const std::vector<PreviewKeyRow>& rows, std::string_view code) {
  // The key is found by position: the code list and the rows run in parallel, and the same row and
  // column give the key for a code. Both lengths are checked in the loops, so a preview that came
  // out short is not read past its end.
  const auto codes = preview_row_codes();
  for (std::size_t r = 0; r < codes.size() && r < rows.size(); ++r) {
    for (std::size_t k = 0; k < codes[r].codes.size() && k < rows[r].keys.size(); ++k) {
      // The result refers into the caller's rows, which must outlive it; passing a temporary
      // vector and keeping the reference would leave it dangling.
      if (codes[r].codes[k] == code) return rows[r].keys[k];
    }
  }
  // There is no key to refer to, so an unknown code ends the test with an exception.
  throw std::runtime_error("no preview key " + std::string(code));
}

TEST(LanguagePage, SeventeenRowsInOrderWithTheirKindsCardsAndTexts) {
  const SettingsPage page = english_page();
  EXPECT_EQ(page.title, "Languages & Layouts");
  EXPECT_EQ(page.id, "lang");
  EXPECT_EQ(page.icon, IconKind::Globe);

  struct Case {
    std::string_view id;
    RowKindId kind;
    bool group_start;
    std::string label, tip;
  };
  // group_start is false on the first row and on the headings, and true on the five rows that open
  // a group without one. Of the three headings only group.lexicon has a tip.
  const Case cases[] = {
      {"group.input_lang", RowKindId::Heading, false, "Input languages", ""},
      {"ux.opt.input_lang", RowKindId::RadioList, false, "Input languages", ""},
      {"group.mvf_encoding", RowKindId::Heading, false, "Traditional Mongolian encoding", ""},
      {"mvf_encoding.unicode", RowKindId::Radio, false, "Standard Unicode", "Recommended for most apps"},
      {"mvf_encoding.gb2010", RowKindId::Radio, false, "GB 2010", "For documents in the older standard"},
      {"mvf_encoding.android", RowKindId::Radio, false, "Android display", "For older Android devices"},
      {"mvf_encoding.menksoft", RowKindId::Radio, false, "Menksoft", "Works with Menksoft"},
      {"zh_traditional_output", RowKindId::Toggle, true, "Chinese: Traditional Output", ""},
      {"zh_punct_chinese", RowKindId::Toggle, false, "Chinese: Full-width Punctuation (incl. paired quotes)", ""},
      {"ux.opt.keyboard_lang", RowKindId::Dropdown, true, "Layout Preview", ""},
      {"keyboard_preview", RowKindId::KeyboardPreview, false, "Keyboard layout preview", ""},
      {"font.install_bundled", RowKindId::ButtonsRow, true, "Install built-in script fonts",
       "Installs the included Mongolian, Tibetan, Uyghur and Kazakh fonts for the current user"},
      {"group.lexicon", RowKindId::Heading, false, "Personal dictionary", "Merges a backed-up personal dictionary file"},
      {"lexicon.lang.mvf", RowKindId::ListItem, false, "Traditional Mongolian", ""},
      {"lexicon.lang.mn_cyrl", RowKindId::ListItem, false, "Cyrillic Mongolian", ""},
      {"lexicon.lang.zh", RowKindId::ListItem, false, "Chinese", ""},
      {"ux.txt.tryout_lang", RowKindId::TryOut, true, "Try typing here", ""},
  };
  // Equal lengths are required before the loop, because it indexes both lists with the same i.
  ASSERT_EQ(page.rows.size(), std::size(cases));
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const PageRow& row = page.rows[i];
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(row.id, c.id);
    EXPECT_EQ(kind_id(row.kind), c.kind);
    EXPECT_EQ(row.group_start, c.group_start);
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.tip, c.tip);
    EXPECT_FALSE(row.action.has_value());
    EXPECT_TRUE(row.enabled);
    // This asks only whether an icon is present; which icon it is gets checked in the try-out
    // test.
    EXPECT_EQ(row.icon.has_value(), c.id == "ux.txt.tryout_lang");
  }

  // The install button and the fonts row's missing switch.
  const auto& install = std::get<row_kind::ButtonsRow>(page.rows[11].kind);
  // The whole button row is compared, so a second button or a switch would fail as well as a wrong
  // action.
  EXPECT_EQ(install, (row_kind::ButtonsRow{.buttons = {RowButton{"Install…", RowAction(RowActionKind::InstallFonts)}},
                                           .with_switch = false}));

  // An empty catalog: every label is its key, the page is complete all the same.
  NullLogSink log;
  const SettingsPage bare = build_language_section(testing::no_tables(), {}, log);
  ASSERT_EQ(bare.rows.size(), std::size(cases));
  EXPECT_EQ(bare.title, "sec.lang");
  // The heading's id is group.input_lang, yet its label key is that of the list under it, so both
  // rows show the same text.
  EXPECT_EQ(bare.rows[0].label, "item.ux.opt.input_lang");
  // Dictionary rows take their label from the language name: lexicon.lang.mvf shows lang.mvf, not
  // an item key.
  EXPECT_EQ(bare.rows[13].label, "lang.mvf");
}

TEST(LanguagePage, LanguageChoicesShowTheNameInTheInterfaceLanguageThenTheNativeName) {
  struct Case {
    const char* name;
    UiTables strings;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"English", english_catalog(), {"Traditional Mongolian", "Cyrillic Mongolian", "Chinese"}},
      {"Chinese", chinese_catalog(), {"传统蒙古文", "西里尔蒙古文", "中文"}},
      {"no catalog", testing::no_tables(), {"lang.mvf", "lang.mn_cyrl", "lang.zh"}},
  };
  // Native names are the same under each catalog, even under none, and stand in the same order as
  // the names in the cases.
  const char* const natives[] = {"ᠮᠣᠩᠭᠣᠯ", "Монгол", "中文"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NullLogSink log;
    const SettingsPage page = build_language_section(c.strings, {}, log);
    std::vector<std::string> radio;
    // An option is the translated name, a tab and the native name, for example "Chinese", tab,
    // "中文". In the Chinese interface both halves read "中文", and they are still both present.
    for (std::size_t i = 0; i < 3; ++i) radio.push_back(c.names[i] + "\t" + natives[i]);
    EXPECT_EQ(std::get<row_kind::RadioList>(page.rows[1].kind).options, radio);
    // The preview's drop-down names the languages without their native names.
    EXPECT_EQ(std::get<row_kind::Dropdown>(page.rows[9].kind).options, c.names);
  }
}

TEST(LanguagePage, EachDictionaryRowCarriesItsLanguageInAllFourButtons) {
  const SettingsPage page = english_page();
  struct Case {
    std::size_t row;
    Language language;
  };
  // Unlike the other row tables, this one counts from zero: 13 is page.rows[13], lexicon.lang.mvf.
  const Case cases[] = {{13, Language::Mvf}, {14, Language::MnCyrl}, {15, Language::Zh}};
  for (const Case& c : cases) {
    const PageRow& row = page.rows[c.row];
    SCOPED_TRACE(std::string(row.id));
    EXPECT_TRUE(row.sub.empty() && row.tip.empty() && row.hint.empty());
    // The list is compared in order and with its actions, so a button that carried a neighbouring
    // row's language, and would export or clear another dictionary, fails here.
    const std::vector<RowButton> expected = {
        {"Export Backup", RowAction::for_language(RowActionKind::ExportLexiconJson, c.language)},
        {"Import & Merge", RowAction::for_language(RowActionKind::ImportLexiconJson, c.language)},
        {"Export readable text", RowAction::for_language(RowActionKind::ExportLexiconText, c.language)},
        {"Clear", RowAction::for_language(RowActionKind::ClearLexicon, c.language)},
    };
    EXPECT_EQ(std::get<row_kind::ListItem>(row.kind).buttons, expected);
  }
  // A missing button text shows its key.
  NullLogSink log;
  const SettingsPage bare = build_language_section(testing::no_tables(), {}, log);
  EXPECT_EQ(std::get<row_kind::ListItem>(bare.rows[15].kind).buttons[2].label, "usermodel.exportReadable");
}

TEST(LanguagePage, TheTryOutRowHasTheTypingPagesTextsUnderItsOwnId) {
  for (const UiTables& strings : {english_catalog(), chinese_catalog()}) {
    NullLogSink log;
    // The row is copied because the page is a temporary that ends with this statement; a plain
    // reference to its last row would dangle.
    const PageRow tryout = build_language_section(strings, {}, log).rows.back();
    // The expected row is made with the typing page's id, so its texts are looked up there, and
    // then gets the three fields that differ. Using the new id in make_row would look up other
    // keys.
    PageRow expected = make_row(strings, "ux.txt.tryout", row_kind::TryOut{});
    expected.id = "ux.txt.tryout_lang";
    expected.group_start = true;
    expected.icon = IconKind::AiLetters;
    EXPECT_EQ(tryout, expected);
  }
  const PageRow english = english_page().rows.back();
  EXPECT_EQ(english.label, "Try typing here");
  EXPECT_EQ(english.hint, "Click here and start typing…");
  // This pins the number behind the enumerator, so inserting an icon before it in the enum fails
  // here even though comparisons by name still hold.
  EXPECT_EQ(static_cast<int>(*english.icon), 3);
}

// One preview scenario: the page data, the language that should be shown and a way to get the
// expected rows.
struct PreviewCase {
  const char* name;
  PageData data;
  Language previewed;
  // A function rather than ready rows, so a layout is loaded only when a test asks for the
  // expected rows; the caps test does not.
  std::function<std::vector<PreviewKeyRow>()> expected;
  // One key whose labels tell this layout from the others.
  std::string_view code;
  std::string base, shift;
};

std::vector<PreviewCase> preview_cases() {
  // Latin has no layout to draw, so its expected preview is the one for a null layout.
  const auto no_layout = [] { return preview_key_rows(nullptr); };
  // The cases cover the order of choice: a set preview language wins over the input language, and
  // with neither set the result is Mvf. The Monlam and Microsoft layouts share the base label of
  // KeyA, so only the Shift label tells them apart.
  return {
      {"zh, no preview", data_for(Language::Zh, std::nullopt), Language::Zh, [] { return language_rows(Language::Zh); },
       "Digit1", "", "！"},
      {"bo with Monlam", data_for(Language::Bo, std::nullopt, BoLayout::Monlam), Language::Bo,
       [] { return tibetan_rows(BoLayout::Monlam); }, "KeyA", "འ", "ཨ"},
      {"bo with Sambhota", data_for(Language::Bo, std::nullopt, BoLayout::Sambhota), Language::Bo,
       [] { return tibetan_rows(BoLayout::Sambhota); }, "KeyA", "ཨ", "ཱ"},
      {"bo with Microsoft", data_for(Language::Bo, std::nullopt, BoLayout::Microsoft), Language::Bo,
       [] { return tibetan_rows(BoLayout::Microsoft); }, "KeyA", "འ", "࿄"},
      {"mn_cyrl preview over mvf input", data_for(Language::Mvf, Language::MnCyrl), Language::MnCyrl,
       [] { return language_rows(Language::MnCyrl); }, "KeyQ", "ф", "Ф"},
      {"bo preview over zh input", data_for(Language::Zh, Language::Bo, BoLayout::Sambhota), Language::Bo,
       [] { return tibetan_rows(BoLayout::Sambhota); }, "Slash", "ཤ", "ྴ"},
      {"nothing set", data_for(std::nullopt, std::nullopt), Language::Mvf, [] { return language_rows(Language::Mvf); },
       "Period", "\u1803", "."},
      {"latin", data_for(Language::Latin, std::nullopt), Language::Latin, no_layout, "KeyA", "", ""},
  };
}

TEST(KeyboardPreview, TheLayoutFollowsThePreviewThenTheInputLanguage) {
  // Rows of the default language, kept so that the other cases can show they did not end up there.
  const std::vector<PreviewKeyRow> mvf = language_rows(Language::Mvf);
  for (const PreviewCase& c : preview_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(previewed_language(c.data), c.previewed);
    RecordingLog log;
    const std::vector<PreviewKeyRow> rows = keyboard_preview_rows(c.data, log);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(rows, c.expected());
    // Without this check, a case whose expected rows happened to equal the default ones would pass
    // while proving nothing about the choice.
    if (c.previewed != Language::Mvf) {
      EXPECT_NE(rows, mvf);
    }
    // The expected rows come through the same loading and drawing functions as the tested ones, so
    // an error common to both would cancel out. The literal labels are an independent check.
    const PreviewKey& key = key_of(rows, c.code);
    EXPECT_EQ(key.base, c.base);
    EXPECT_EQ(key.shift, c.shift);
    // The page's preview row is the same preview.
    NullLogSink page_log;
    const SettingsPage page = build_language_section(english_catalog(), c.data, page_log);
    EXPECT_EQ(std::get<row_kind::KeyboardPreview>(page.rows[10].kind).key_rows, rows);
  }
}

TEST(KeyboardPreview, FourStaggeredRowsWhoseCapsComeFromTheCodesInEveryLayout) {
  // The four rows hold 13, 13, 11 and 10 keys. One table serves each case, Tibetan and Mongolian
  // included, because a cap depends on the key's code and not on the layout.
  const std::vector<std::string_view> expected_caps[] = {
      {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="},
      {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\"},
      {"A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'"},
      {"Z", "X", "C", "V", "B", "N", "M", ",", ".", "/"},
  };
  // The floats are compared exactly, which works as long as the indents are stored as these same
  // values and not computed.
  const float indents[] = {0.0F, 0.5F, 0.8F, 1.1F};
  for (const PreviewCase& c : preview_cases()) {
    SCOPED_TRACE(c.name);
    NullLogSink log;
    const std::vector<PreviewKeyRow> rows = keyboard_preview_rows(c.data, log);
    // Must stop the test on a mismatch, as the loop indexes two arrays of four with r.
    ASSERT_EQ(rows.size(), 4U);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].indent, indents[r]);
      std::vector<std::string_view> caps;
      for (const PreviewKey& key : rows[r].keys) caps.push_back(key.cap);
      EXPECT_EQ(caps, expected_caps[r]);
    }
    EXPECT_EQ(key_of(rows, "KeyQ").cap, "Q");
    EXPECT_EQ(key_of(rows, "Slash").cap, "/");
  }
  // Without a layout every key shows its cap alone.
  for (const PreviewKeyRow& row : preview_key_rows(nullptr)) {
    for (const PreviewKey& key : row.keys) EXPECT_TRUE(key.base.empty() && key.shift.empty()) << key.cap;
  }
}

TEST(KeyboardPreview, LabelsOfKeysWithoutSomeLevels) {
  const std::vector<PreviewKeyRow> zh = language_rows(Language::Zh);
  const std::vector<PreviewKeyRow> monlam = tibetan_rows(BoLayout::Monlam);
  struct Case {
    const char* name;
    // Points at the vectors above, which outlive the table, so the rows are not copied for each
    // case.
    const std::vector<PreviewKeyRow>* rows;
    std::string_view code;
    std::string base, shift;
    std::string_view cap;
  };
  // A missing Shift level repeats the base label, so Quote shows the same mark twice. The reverse
  // does not happen: Digit1 in the Chinese layout has only a Shift label and its base stays empty.
  const Case cases[] = {
      {"no Shift level: base twice", &zh, "Quote", "'", "'", "'"},
      {"not in the layout", &zh, "Digit2", "", "", "2"},
      {"AltGr only", &monlam, "Digit1", "", "", "1"},
      {"the stacking action", &monlam, "KeyQ", "", "", "Q"},
  };
  for (const Case& c : cases) {
    const PreviewKey& key = key_of(*c.rows, c.code);
    EXPECT_EQ(key.base, c.base) << c.name;
    EXPECT_EQ(key.shift, c.shift) << c.name;
    EXPECT_EQ(key.cap, c.cap) << c.name;
  }
}

TEST(KeyboardPreview, EveryCodeIsAPhysicalKeyAndIsLookedUpByItsOwnCodes) {
  // The set drops duplicates and the counter does not. When both equal the number of key names, no
  // code is listed twice; a counter alone would miss one code repeated in place of another.
  std::set<std::string_view> codes;
  std::size_t count = 0;
  for (const PreviewRowCodes& row : preview_row_codes()) {
    for (std::string_view code : row.codes) {
      EXPECT_NE(key_by_name(code), nullptr) << code;
      codes.insert(code);
      ++count;
    }
  }
  EXPECT_EQ(count, kKeyNameCount);
  EXPECT_EQ(codes.size(), kKeyNameCount);

  // A layout that labels each key with its own code: every preview key must find its own entry.
  KeyLayout named(Language::Zh, false);
  for (const KeyName& key : key_names()) {
    const std::string text(key.name);
    // An entry is added under the key's scan code and virtual key, while the preview starts from a
    // code name. Since the label is that name, KeyQ must come back as "KeyQ" and "KeyQ+", and a
    // lookup that lands on another key shows the wrong name.
    named.add(key.scan, key.vk, LayoutEntry{.base = {LayoutLevel::Kind::Text, text},
                                            .shift = {LayoutLevel::Kind::Text, text + "+"},
                                            .altgr = {}});
  }
  const std::vector<PreviewKeyRow> rows = preview_key_rows(&named);
  const auto row_codes = preview_row_codes();
  ASSERT_EQ(rows.size(), row_codes.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Row lengths must agree before the inner loop, which uses k on both lists.
    ASSERT_EQ(rows[r].keys.size(), row_codes[r].codes.size());
    EXPECT_EQ(rows[r].indent, row_codes[r].indent);
    for (std::size_t k = 0; k < rows[r].keys.size(); ++k) {
      EXPECT_EQ(rows[r].keys[k].base, row_codes[r].codes[k]);
      EXPECT_EQ(rows[r].keys[k].shift, std::string(row_codes[r].codes[k]) + "+");
    }
  }
}

TEST(KeyboardPreview, CapsAreDerivedFromTheCodeAloneAndOutliveIt) {
  struct Case {
    std::string code;
    std::string_view cap;
  };
  const Case cases[] = {
      {"KeyQ", "Q"},      {"KeyM", "M"},       {"Digit1", "1"},      {"Digit0", "0"},  {"Backquote", "`"},
      {"Minus", "-"},     {"Equal", "="},      {"BracketLeft", "["}, {"BracketRight", "]"},
      {"Backslash", "\\"}, {"Semicolon", ";"}, {"Quote", "'"},       {"Comma", ","},   {"Period", "."},
      {"Slash", "/"},     {"F1", "F1"},        {"X", "X"},           {"Space", "Space"},
      {"KeyZZ", "ZZ"},  // a Key code outside the table still loses its prefix
  };
  // The prefixes Key and Digit are cut off, so KeyQ gives Q and Digit0 gives 0. Named keys such as
  // Slash map to their character, and a code that fits neither, such as F1 or Space, is returned
  // unchanged.
  for (const Case& c : cases) EXPECT_EQ(preview_key_cap(c.code), c.cap) << c.code;

  // A cap from the key table does not point into the caller's text.
  for (const char* code : {"KeyQ", "Slash", "Digit7"}) {
    // A writable copy of the literal, so that its buffer can be overwritten below.
    std::string text = code;
    const std::string_view cap = preview_key_cap(text);
    // Copies the characters now, because cap is only a view. If it pointed into text, the
    // overwrite would turn the Q of KeyQ into # and the comparison would fail. Only codes from the
    // key table are tried here.
    const std::string before(cap);
    std::memset(text.data(), '#', text.size());
    EXPECT_EQ(cap, before) << code;
  }
}

TEST(KeyboardPreview, ABrokenTibetanLayoutFallsBackToMonlamAfterOneWarning) {
  const std::vector<PreviewKeyRow> monlam = tibetan_rows(BoLayout::Monlam);
  RecordingLog log;
  // The JSON text stops right after the KeyQ name, so parsing fails whatever the layout would have
  // held. Sambhota is asked for so that falling back to Monlam is a visible change.
  const std::optional<KeyLayout> fallback =
      keymap_from_resource(R"({"language":"bo","keys":{"KeyQ":)", BoLayout::Sambhota, log);
  ASSERT_TRUE(fallback.has_value());
  EXPECT_EQ(preview_key_rows(&*fallback), monlam);
  // Shows that the two layouts differ; if they were equal, the comparison above could not tell a
  // fallback from a successful load.
  EXPECT_NE(monlam, tibetan_rows(BoLayout::Sambhota));
  // Exactly one line is required, and the ASSERT also guards the reads of lines[0] that follow.
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
  // The text says that the Tibetan Sambhota layout failed to load, that Monlam is used instead,
  // and that parsing the resource failed. Only the start is compared, since the detail after the
  // last colon may vary with the parser.
  EXPECT_TRUE(log.lines[0].second.starts_with("藏文 Sambhota 键位装载失败，回落 Monlam：bo 键位资源解析失败："))
      << log.lines[0].second;

  // The page's own loads of the built-in layouts write nothing.
  RecordingLog page_log;
  for (BoLayout which : {BoLayout::Monlam, BoLayout::Sambhota, BoLayout::Microsoft}) {
    // The page itself is dropped; only what the build writes to the log counts. With no preview
    // language set, the Tibetan input language makes the page load the layout named by which.
    build_language_section(english_catalog(), data_for(Language::Bo, std::nullopt, which), page_log);
  }
  EXPECT_TRUE(page_log.lines.empty());
}

}  // namespace
}  // namespace tavn::settings_model
