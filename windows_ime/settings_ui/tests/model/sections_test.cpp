// SPDX-License-Identifier: Apache-2.0
// The eleven ordinary pages: their order, ids, icons and titles over any page data and catalog.
#include "model/sections.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog_fixture.h"
#include "log/log_sink.h"
#include "model/about_page.h"
#include "model/account_page.h"
#include "model/appearance_page.h"
#include "model/input_page.h"
#include "model/phrase_page.h"
#include "model/shortcut_page.h"
#include "model/sync_page.h"
#include "model/voice_page.h"
#include "model/wordpack_page.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::ids_of;
using testing::no_tables;

// Page data that sets every field away from its default, one at a time and all together.
std::vector<std::pair<const char*, PageData>> assorted_page_data() {
  // Designated initialisers must follow the order in which PageData declares its fields, so moving
  // a field there stops this from compiling.
  PageData everything{.show_welcome = true,
                      .offline_mode = true,
                      .key_sound = true,
                      .bo_layout = BoLayout::Sambhota,
                      .input_language = Language::Latin,
                      .preview_language = Language::Bo,
                      .voice_shortcut_text = "Alt+V",
                      .microphones = {{"USB", "usb"}, {"Built-in", "builtin"}},
                      .system_ui_language = 0x0450};
  // Most entries change one thing, so the name traced for a failing entry points at the field that
  // disturbed the pages. The last entry shows whether the fields disturb them in combination.
  return {
      {"defaults", PageData{}},
      {"welcome", PageData{.show_welcome = true}},
      {"offline", PageData{.offline_mode = true}},
      {"key sound", PageData{.key_sound = true}},
      {"Chinese input", PageData{.input_language = Language::Zh}},
      {"Tibetan preview", PageData{.bo_layout = BoLayout::Microsoft, .preview_language = Language::Bo}},
      {"microphones", PageData{.microphones = {{"USB", "usb"}}}},
      {"voice shortcut", PageData{.voice_shortcut_text = "Ctrl+Alt+V"}},
      {"Mongolian system", PageData{.system_ui_language = 0x0450}},
      {"clipboard tab", PageData{.phrase_tab_clipboard = true, .clipboard_entries = {{"copied", true}}}},
      {"everything", everything},
  };
}

TEST(BuildSettingsSections, ElevenPagesInOrderWithTheirIdsAndIconsWhateverThePageData) {
  // This list and the icon list below run in parallel: entry i of each belongs to page i. For
  // example, entry 5 is "wordpacks" with icon 16. A page inserted in the middle needs an entry at
  // the same place in both.
  const std::vector<std::string_view> ids = {"input", "lang",       "voice",    "translate", "phrase", "wordpacks",
                                             "appearance", "shortcut", "sync", "account",   "about"};
  // Icons are compared as numbers, so renumbering IconKind fails here even when the pages still
  // name the same enumerators.
  const std::vector<int> icons = {4, 5, 8, 14, 9, 16, 6, 7, 10, 11, 12};
  NullLogSink log;
  for (const auto& [name, data] : assorted_page_data()) {
    SCOPED_TRACE(name);
    const PageModel pages = build_settings_sections(ui_string_tables(UiLanguage::En), data, log);
    EXPECT_EQ(ids_of(pages), ids);
    std::vector<int> built_icons;
    // Collected into a list first, so that a failure prints the whole sequence and a shifted page
    // is easy to tell from a wrong icon.
    for (const SettingsPage& page : pages) built_icons.push_back(static_cast<int>(page.icon));
    EXPECT_EQ(built_icons, icons);
  }
}

TEST(BuildSettingsSections, TitlesAreTheSectionTexts) {
  NullLogSink log;
  const PageModel pages = build_settings_sections(ui_string_tables(UiLanguage::En), PageData{}, log);
  std::vector<std::string> titles;
  for (const SettingsPage& page : pages) titles.push_back(page.title);
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its commas.
  EXPECT_EQ(titles, (std::vector<std::string>{"Typing", "Languages & Layouts", "Voice Input", "Translate",
                                              "Phrases & Clipboard", "Cloud lexicons", "Appearance", "Shortcuts",
                                              "Backup & Cross-Device", "Account", "Updates & Feedback"}));
}

TEST(BuildSettingsSections, AnEmptyCatalogGivesKeysAsTitlesAndLabels) {
  NullLogSink log;
  // With no tables a lookup finds nothing and the key itself is shown, so the page "voice" is
  // titled "sec.voice". This makes visible which key each text was asked for under.
  const PageModel pages = build_settings_sections(no_tables(), PageData{}, log);
  for (const SettingsPage& page : pages) {
    SCOPED_TRACE(std::string(page.id));
    EXPECT_EQ(page.title, "sec." + std::string(page.id));
    // The typing, voice, appearance and shortcut pages label every row from an "item." key.
    const bool item_labels =
        page.id == "input" || page.id == "voice" || page.id == "appearance" || page.id == "shortcut";
    // Every page is walked, but the "item." prefix is demanded only on the four pages named above;
    // rows elsewhere may take their labels from other keys.
    for (const PageRow& row : page.rows) {
      EXPECT_FALSE(row.label.empty());
      if (item_labels) EXPECT_TRUE(row.label.starts_with("item.")) << row.label;
      // The version line is the one sub that is no catalog text.
      if (row.id != "about.version") EXPECT_EQ(row.sub, "");
      // Tips and hints do not fall back to their key as labels do. A missing one stays empty, so
      // no raw key appears as explanatory text.
      EXPECT_EQ(row.tip, "");
      EXPECT_EQ(row.hint, "");
    }
  }
  // Rows made from their own id show exactly "item.<id>".
  EXPECT_EQ(pages[2].rows[1].label, "item.voice_mic_id");
  // Rows are addressed by place, here and in the lines around it. Inserting or moving a row before
  // one of these places means changing the index, even if no label changed.
  EXPECT_EQ(pages[0].rows[0].label, "item.learning_enabled");
  EXPECT_EQ(pages[6].rows[14].label, "item.ui_language");
}

TEST(BuildSettingsSections, TheBuiltPagesAreTheirBuildersPages) {
  NullLogSink log;
  const UiTables strings = ui_string_tables(UiLanguage::Zh);
  // Both states of the phrase page's tab are built, as the data holds a phrase as well as a
  // clipboard entry and the tab flag is the only thing that differs.
  for (const bool clipboard_tab : {false, true}) {
    SCOPED_TRACE(clipboard_tab);
    // Fields are filled for several pages at once, so that a page built from default data instead
    // of this data would differ from its builder's result.
    const PageData data{.key_sound = true,
                        .voice_shortcut_text = "Alt+V",
                        .microphones = {{"USB", "usb"}},
                        .phrase_tab_clipboard = clipboard_tab,
                        .phrases = {{"Thanks", "ty", false}},
                        .clipboard_entries = {{"copied", true}},
                        .account = AccountSummary{"Ann", "Phone"},
                        .signin_expired = true,
                        .sync_devices_available = true,
                        .devices = {{.platform = "Windows", .name = "Desk", .current = true}},
                        .offline_page_current = true};
    const PageModel pages = build_settings_sections(strings, data, log);
    // This builder takes the strings alone, so equality also shows that the typing page does not
    // change with the data above.
    EXPECT_EQ(pages[0], build_input_section(strings));
    EXPECT_EQ(pages[2], build_voice_page(strings, data));
    EXPECT_EQ(pages[4], build_phrase_page(strings, data));
    EXPECT_EQ(pages[6], build_appearance_page(strings, data));
    EXPECT_EQ(pages[7], build_shortcut_page(strings, data));
    EXPECT_EQ(pages[8], build_sync_page(strings, data));
    EXPECT_EQ(pages[9], build_account_page(strings, data));
  }
}

TEST(BuildSettingsSections, TheWordPackAndAboutPagesFollowThePageData) {
  NullLogSink log;
  const UiTables strings = ui_string_tables(UiLanguage::En);
  // Gives the two pages something to show that defaults lack: a busy state, an error and an
  // installed pack for one, an update offer and an opened question for the other.
  const PageData data{.wordpack_busy = true,
                      .wordpack_error = "timed out",
                      .wordpack_state = WordPackState{.lang = "zh", .installed = {{.id = "p"}}},
                      .update_available = UpdateOffer{"1.2.0"},
                      .faq_expanded = 1};
  const PageModel pages = build_settings_sections(strings, data, log);
  EXPECT_EQ(pages[5], build_wordpack_page(strings, data));
  EXPECT_EQ(pages[10], build_about_page(strings, data));
  // Equality alone would also hold if the builders ignored their data. These two lines rule that
  // out by requiring a different page for default data.
  EXPECT_NE(pages[5], build_wordpack_page(strings, PageData{}));
  EXPECT_NE(pages[10], build_about_page(strings, PageData{}));
}

}  // namespace
}  // namespace tavn::settings_model
