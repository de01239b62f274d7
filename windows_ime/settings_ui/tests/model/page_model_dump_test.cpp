// SPDX-License-Identifier: Apache-2.0
// The text form of a page model: its layout on a small model, and that every field a row or page
// holds shows in it, so two models that differ never dump alike.
#include "model/page_model_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace tavn::settings_model {
namespace {

// The first test compares a dump with a literal text, so it fails on any change to the layout or
// to the enumeration numbers it contains. The other two ignore the exact text: they build pairs of
// models that differ in one place and require different dumps. One varies the page and the fields
// common to rows, the other the payloads of the row kinds. A field added to a page, row or payload
// needs a case of its own, because a dump that left it out would make different models look equal.
TEST(DumpPageModel, OneLinePerPageAndPerRowWithQuotedTexts) {
  PageRow toggle;
  // The three texts hold a quote, a line break and a backslash, the characters that could end a
  // quoted text early or split a row over two lines. The dump writes each with a backslash in
  // front.
  toggle.label = "Learn \"fast\"";
  toggle.sub = "line\nbreak";
  toggle.tip = "a\\b";
  toggle.kind = row_kind::Toggle{};
  toggle.id = "learning_enabled";
  toggle.group_start = true;
  toggle.icon = IconKind::Keyboard;

  PageRow bar;
  bar.label = "Bar";
  bar.kind = row_kind::ButtonBar{.buttons = {{"Add", RowAction(RowActionKind::AddPhrase), true},
                                             {"Sign in", RowAction::open_sheet(SheetKind::Login), false}},
                                 .centered = true};
  bar.id = "phrase.actions";
  bar.enabled = false;
  // An action that carries a value prints it after its number, here 21:position=4.
  bar.action = RowAction::at(RowActionKind::EditPhrase, 4);
  bar.reorder = true;
  bar.reorder_index = 4;
  // Only the upward move is switched off. The expected down=1 therefore comes from the default of
  // the other direction.
  bar.can_move_up = false;

  SettingsPage page;
  page.title = "Phrases";
  page.id = "phrase";
  page.icon = IconKind::Clipboard;
  page.rows = {toggle, bar};
  // A page without rows gives just its page line.
  SettingsPage empty;
  empty.title = "About";
  empty.id = "about";

  // Pages count from 0 across the model and rows from 0 within their page. Enumerations appear as
  // numbers, flags as 0 or 1, and an optional field without a value as "-". What belongs to the
  // kind stands between hint and enabled; the toggle has nothing to put there. The sign-in button
  // reads as action 16, sheet 14, disabled.
  const std::string expected =
      "page 0 id=phrase icon=9 title=\"Phrases\"\n"
      "  row 0 id=learning_enabled kind=0 label=\"Learn \\\"fast\\\"\" sub=\"line\\nbreak\" tip=\"a\\\\b\" hint=\"\""
      " enabled=1 group_start=1 icon=4 reorder=- action=-\n"
      "  row 1 id=phrase.actions kind=26 label=\"Bar\" sub=\"\" tip=\"\" hint=\"\""
      " buttons=[\"Add\" 18 enabled=1,\"Sign in\" 16:sheet=14 enabled=0] centered=1"
      " enabled=0 group_start=0 icon=- reorder=4:up=0:down=1 action=21:position=4\n"
      "page 1 id=about icon=12 title=\"About\"\n";
  EXPECT_EQ(dump_page_model({page, empty}), expected);
  // An empty model gives an empty text, without even a line break.
  EXPECT_EQ(dump_page_model({}), "");
}

// The base row for the comparisons. Its four texts are all filled and all different, so no two of
// them can be mistaken for each other in a dump, while the fields not set here keep their
// defaults.
PageRow rich_row() {
  PageRow row;
  row.label = "L";
  row.sub = "S";
  row.tip = "T";
  row.hint = "H";
  row.kind = row_kind::Segmented{.options = {"one", "two"}};
  row.id = "skin";
  return row;
}

TEST(DumpPageModel, EveryFieldOfARowOrPageShows) {
  struct Case {
    const char* name;
    // The changes are a mix of lambdas with and without a capture, each of its own type, and
    // std::function lets them share one table.
    std::function<void(SettingsPage&)> change;
  };
  // The reference return type is essential. Without it the lambda would return a copy of the row,
  // and every change made through it would be lost.
  const auto row = [](SettingsPage& page) -> PageRow& { return page.rows[0]; };
  // Some cases aim at easily lost differences. Reorder goes from no value to false, and these two
  // must not look alike. The added option is an empty text, which still has to show. The dropdown
  // keeps the same two options, so only the kind can tell it from the segmented row.
  const Case cases[] = {
      {"page title", [](SettingsPage& p) { p.title = "Other"; }},
      {"page id", [](SettingsPage& p) { p.id = "other"; }},
      {"page icon", [](SettingsPage& p) { p.icon = IconKind::Globe; }},
      {"row label", [&](SettingsPage& p) { row(p).label = "X"; }},
      {"row sub", [&](SettingsPage& p) { row(p).sub = "X"; }},
      {"row tip", [&](SettingsPage& p) { row(p).tip = "X"; }},
      {"row hint", [&](SettingsPage& p) { row(p).hint = "X"; }},
      {"row id", [&](SettingsPage& p) { row(p).id = "backdrop"; }},
      {"row enabled", [&](SettingsPage& p) { row(p).enabled = false; }},
      {"row group start", [&](SettingsPage& p) { row(p).group_start = true; }},
      {"row icon", [&](SettingsPage& p) { row(p).icon = IconKind::Info; }},
      {"row action", [&](SettingsPage& p) { row(p).action = RowAction(RowActionKind::SignIn); }},
      {"row reorder", [&](SettingsPage& p) { row(p).reorder = false; }},
      {"an option", [&](SettingsPage& p) { std::get<row_kind::Segmented>(row(p).kind).options[1] = "three"; }},
      {"one option more", [&](SettingsPage& p) { std::get<row_kind::Segmented>(row(p).kind).options.push_back(""); }},
      {"the kind, same options", [&](SettingsPage& p) { row(p).kind = row_kind::Dropdown{.options = {"one", "two"}}; }},
      {"a row more", [&](SettingsPage& p) { p.rows.push_back(rich_row()); }},
  };
  SettingsPage base;
  base.title = "Appearance";
  base.id = "appearance";
  base.rows = {rich_row()};
  const std::string base_dump = dump_page_model({base});
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up, so a difference in the dump can
    // only come from the case being run.
    SettingsPage changed = base;
    c.change(changed);
    EXPECT_NE(dump_page_model({changed}), base_dump) << c.name;
  }
}

TEST(DumpPageModel, EveryPayloadShows) {
  struct Case {
    const char* name;
    // Two payloads, in nearly every case of the same kind, that differ in a single detail.
    // Everything else about the two rows is identical.
    RowKind kind, other;
  };
  // The values probe how precisely a payload is written. A tab and a space inside an option must
  // stay distinct, a page step of -1 must keep its sign, and 0.5 and 0.75 must not be rounded to
  // the same number. The indent has to show even for a key row without keys. Button cases vary the
  // action's language, step, tool or position while its kind stays the same.
  const Case cases[] = {
      {"key caps", row_kind::KeyCaps{.keys = {"Ctrl", "."}}, row_kind::KeyCaps{.keys = {"Ctrl", ","}}},
      {"toggle keys", row_kind::ToggleKeys{.keys = {"Ctrl"}}, row_kind::ToggleKeys{.keys = {"Alt"}}},
      {"tabs", row_kind::Tabs{.tabs = {"a", "b"}}, row_kind::Tabs{.tabs = {"a"}}},
      {"radio list tab", row_kind::RadioList{.options = {"a\tb"}}, row_kind::RadioList{.options = {"a b"}}},
      {"mask checks", row_kind::MaskChecks{.options = {"z=zh"}}, row_kind::MaskChecks{.options = {"s=sh"}}},
      {"slider max", row_kind::Slider{.suffix = "%", .min = 10, .max = 100, .step = 5},
       row_kind::Slider{.suffix = "%", .min = 10, .max = 90, .step = 5}},
      {"slider step", row_kind::Slider{.min = 0, .max = 16, .step = 1},
       row_kind::Slider{.min = 0, .max = 16, .step = 2}},
      {"slider suffix", row_kind::Slider{.suffix = "%"}, row_kind::Slider{.suffix = "px"}},
      {"button action", row_kind::Button{.action = RowAction(RowActionKind::Translate)},
       row_kind::Button{.action = RowAction(RowActionKind::CopyTranslation)}},
      {"button language", row_kind::Button{.action = RowAction::for_language(RowActionKind::BackupNow, Language::Zh)},
       row_kind::Button{.action = RowAction::for_language(RowActionKind::BackupNow, Language::Bo)}},
      {"button step", row_kind::Button{.action = RowAction::move_pdf_page(-1)},
       row_kind::Button{.action = RowAction::move_pdf_page(1)}},
      {"button tool", row_kind::Button{.action = RowAction::open_tool("ai")},
       row_kind::Button{.action = RowAction::open_tool("ocr")}},
      {"word pack name", row_kind::WordPack{.lang = "mvf", .pack_id = "p", .name = "N"},
       row_kind::WordPack{.lang = "mvf", .pack_id = "p", .name = "M"}},
      {"word pack button op", row_kind::WordPack{.buttons = {{"Get", true, 2}}},
       row_kind::WordPack{.buttons = {{"Get", true, 4}}}},
      {"text field button id",
       row_kind::TextFieldButton{.button_label = "Send", .button_action = RowAction(RowActionKind::SendSmsCode),
                                 .button_id = "a"},
       row_kind::TextFieldButton{.button_label = "Send", .button_action = RowAction(RowActionKind::SendSmsCode),
                                 .button_id = "b"}},
      {"text field button enabled",
       row_kind::TextFieldButton{.button_action = RowAction(RowActionKind::AddEnglishApp), .button_enabled = true},
       row_kind::TextFieldButton{.button_action = RowAction(RowActionKind::AddEnglishApp), .button_enabled = false}},
      {"expander", row_kind::Expander{.expanded = false}, row_kind::Expander{.expanded = true}},
      {"preview key", row_kind::KeyboardPreview{.key_rows = {{0.5F, {{"a", "A", "Q"}}}}},
       row_kind::KeyboardPreview{.key_rows = {{0.5F, {{"a", "B", "Q"}}}}}},
      {"preview indent", row_kind::KeyboardPreview{.key_rows = {{0.5F, {}}}},
       row_kind::KeyboardPreview{.key_rows = {{0.25F, {}}}}},
      {"notice tone", row_kind::Notice{.lines = {"x"}, .tone = 2}, row_kind::Notice{.lines = {"x"}, .tone = 3}},
      {"tag kind", row_kind::TagList{.tags = {{"mvf", 1}}}, row_kind::TagList{.tags = {{"mvf", 2}}}},
      {"tag status", row_kind::TagList{.status = "a"}, row_kind::TagList{.status = "b"}},
      {"progress", row_kind::Progress{.text = "t", .fraction = 0.5F},
       row_kind::Progress{.text = "t", .fraction = 0.75F}},
      {"text block vertical", row_kind::TextBlock{.lines = {"x"}, .vertical = false},
       row_kind::TextBlock{.lines = {"x"}, .vertical = true}},
      {"list item button", row_kind::ListItem{.buttons = {{"Pin", RowAction::at(RowActionKind::TogglePhrasePin, 0)}}},
       row_kind::ListItem{.buttons = {{"Pin", RowAction::at(RowActionKind::TogglePhrasePin, 1)}}}},
      {"buttons row switch", row_kind::ButtonsRow{.with_switch = false}, row_kind::ButtonsRow{.with_switch = true}},
      {"button enabled", row_kind::ButtonBar{.buttons = {{"Go", RowAction(RowActionKind::FinishWelcome), true}}},
       row_kind::ButtonBar{.buttons = {{"Go", RowAction(RowActionKind::FinishWelcome), false}}}},
      {"bar centred", row_kind::ButtonBar{.centered = false}, row_kind::ButtonBar{.centered = true}},
      {"value text", row_kind::ValueText{.value = "6"}, row_kind::ValueText{.value = "7"}},
  };
  for (const Case& c : cases) {
    SettingsPage page;
    // Only the kind is replaced, so the filled texts around it are the same in both dumps.
    page.rows = {rich_row()};
    page.rows[0].kind = c.kind;
    SettingsPage other = page;
    other.rows[0].kind = c.other;
    // Checks the case itself first: if the two models compared equal, different dumps would prove
    // nothing. It also shows that page equality takes the payload into account. A failure here
    // ends the test, while a failure of the dump check lets the remaining cases run.
    ASSERT_NE(page, other) << c.name;
    EXPECT_NE(dump_page_model({page}), dump_page_model({other})) << c.name;
  }
}

}  // namespace
}  // namespace tavn::settings_model
