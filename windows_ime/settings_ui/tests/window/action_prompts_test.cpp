// SPDX-License-Identifier: Apache-2.0
// The questions and file dialogs of the queued actions, the toast rule, the catalog's fill rule
// and where the file dialogs start.
#include "window/action_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/platform/process.h"
#include "model/filled_text.h"
#include "settings_window_fixture.h"
#include "window/action_dispatch.h"

namespace tavn::settings_window {
namespace {

// Table-driven checks call the lookups directly, with no window, dispatcher or dialog running.
// Most actions carry the UI tables they were queued with, and the expected prompts are either
// built from the English tables or written out where the literal text is pinned too. Whole prompt
// structures are compared, so a change in one field fails under the case's name. The toast,
// placeholder and path tests at the end stand alone; the last one changes environment variables of
// the whole process and puts them back.
UiTables english() { return ui_string_tables(UiLanguage::En); }

// The third prompt field is the key of the confirm button's text, not the text itself. The last
// field is false only for turning on clipboard sync; the other questions here clear, delete, reset
// or replace something.
TEST(ActionPrompts, TheConfirmationTable) {
  const UiTables en = english();
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  struct Case {
    const char* name;
    PendingAction action;
    std::optional<ConfirmationPrompt> prompt;
  };
  const auto t = [&](std::string_view key) { return localized_text(en, key); };
  // Fills through the same ui_text_format that the UiTextFormat test covers, so these rows check
  // which key and value are chosen, not how a placeholder is filled.
  const auto filled = [&](std::string_view key, std::string_view value) {
    return settings_model::ui_text_format(en, key, {value});
  };
  // An empty prompt does not always mean that nothing is asked: for DeletePhrase the dispatcher
  // hands the asker the phrase as an item in place of a prompt. RestoreBackup carries no tables,
  // which is why confirmation_prompt needs them as a second argument.
  const std::vector<Case> cases = {
      {"clear lexicon", pending::ClearLexicon{en, Language::Mvf},
       ConfirmationPrompt{t("dlg.lexicon_clear.title"), filled("dlg.lexicon_clear.body", "Traditional Mongolian"),
                          "ui.ok", true}},
      {"clipboard sync", pending::EnableClipboardSync{en},
       ConfirmationPrompt{"Turn on cross-device clipboard?", t("dlg.sync_clip.body"), "ui.ok", false}},
      {"clear clipboard", pending::ClearClipboardHistory{en},
       ConfirmationPrompt{"Clear clipboard history?", t("dlg.clipboard_clear.body"), "ui.ok", true}},
      {"clear translations", pending::ClearTranslationHistory{en},
       ConfirmationPrompt{"Clear translation history?", t("dlg.translation_clear.body"), "ui.clear", true}},
      {"offline packs", pending::DeleteOfflinePacks{en},
       ConfirmationPrompt{"Delete offline packs?", t("dlg.offline_delete.body"), "ui.ok", true}},
      {"word pack", pending::RemoveWordPack{"mvf", "daily", "Daily words", en},
       ConfirmationPrompt{"Delete", "Daily words", "ui.ok", true}},
      // The full restore asks in the texts of the moment, not those it was queued with.
      {"restore asking", pending::RestoreBackup{{"zh", false, true, true, true}, true, Language::Zh},
       ConfirmationPrompt{"Full-Replacement Restore", filled("dlg.restore_replace.body", "Chinese"),
                          "dlg.restore_replace.confirm", true}},
      {"restore merging", pending::RestoreBackup{{"zh", true, true, true, true}, false, Language::Zh}, std::nullopt},
      {"delete backup", pending::DeleteBackup{"https://a", en, Language::MnCyrl},
       ConfirmationPrompt{"Delete cloud backup?", filled("dlg.backup_delete.body", "Cyrillic Mongolian"), "ui.ok",
                          true}},
      {"remove device", pending::RemoveDevice{"https://a", "d1", "Desk PC", en, false},
       ConfirmationPrompt{"Remove device?", filled("dlg.device_remove.body", "Desk PC"), "ui.ok", true}},
      {"reset", pending::ResetDefaults{en},
       ConfirmationPrompt{"Restore default settings?", t("dlg.reset_defaults.body"), "ui.ok", true}},
      {"no question", pending::InstallFonts{}, std::nullopt},
      {"phrase delete asks elsewhere", pending::DeletePhrase{"p_1", "hi"}, std::nullopt},
  };
  // Each action here that carries tables carries the English ones, the same as the argument, so
  // this loop cannot tell which of the two a prompt used. The check after it can, with Chinese in
  // the action and English as the argument.
  for (const Case& c : cases) EXPECT_EQ(confirmation_prompt(c.action, en), c.prompt) << c.name;
  // Queued in Chinese, the question is Chinese whatever the language is now.
  EXPECT_EQ(confirmation_prompt(pending::ResetDefaults{zh}, en)->title, localized_text(zh, "dlg.reset_defaults.title"));
}

// The first prompt field is true for a dialog that saves and false for one that opens. A file name
// is suggested either way, and the default extension has no dot.
TEST(ActionPrompts, TheFileDialogTable) {
  const UiTables en = english();
  struct Case {
    const char* name;
    PendingAction action;
    std::optional<FileDialogPrompt> prompt;
  };
  // For DictionaryFile the number picks direction and format: 0 saves JSON, 1 opens JSON, 2 saves
  // text. The language code goes into the name, so KkArab with 1 opens with
  // TavnType-lexicon-kk_arab.json. ExportText brings its own file name.
  const std::vector<Case> cases = {
      {"phrase export", pending::PhraseFile{en, true}, FileDialogPrompt{true, "TavnType-phrases.tsv", "TSV (*.tsv)", "*.tsv", "tsv"}},
      {"phrase import", pending::PhraseFile{en, false}, FileDialogPrompt{false, "TavnType-phrases.tsv", "TSV (*.tsv)", "*.tsv", "tsv"}},
      {"lexicon json export", pending::DictionaryFile{en, Language::Mvf, 0},
       FileDialogPrompt{true, "TavnType-lexicon-mvf.json", "JSON (*.json)", "*.json", "json"}},
      {"lexicon json import", pending::DictionaryFile{en, Language::KkArab, 1},
       FileDialogPrompt{false, "TavnType-lexicon-kk_arab.json", "JSON (*.json)", "*.json", "json"}},
      {"lexicon text", pending::DictionaryFile{en, Language::Zh, 2},
       FileDialogPrompt{true, "TavnType-lexicon-zh.txt", "Text (*.txt;*.tsv)", "*.txt;*.tsv", "txt"}},
      {"program", pending::BrowseEnglishApp{en}, FileDialogPrompt{false, "app.exe", "Executable (*.exe)", "*.exe", "exe"}},
      {"image", pending::ChooseImageText{"", "mvf", en},
       FileDialogPrompt{false, "image.png", "PNG / JPEG / BMP", "*.png;*.jpg;*.jpeg;*.bmp", "png"}},
      {"document", pending::ChooseDocument{en}, FileDialogPrompt{false, "document.pdf", "PDF (*.pdf)", "*.pdf", "pdf"}},
      {"text export", pending::ExportText{"t", "page-2.txt", en},
       FileDialogPrompt{true, "page-2.txt", "Text (*.txt)", "*.txt", "txt"}},
      {"no dialog", pending::OpenDataFolder{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(file_dialog_prompt(c.action), c.prompt) << c.name;
}

TEST(ActionPrompts, WhichCancelledStepsStillShowDone) {
  const UiTables en = english();
  // Four of these end at a cancelled file dialog and DeleteOfflinePacks at a refused question, so
  // the rule goes by the kind of action and not by the kind of step.
  for (const PendingAction& shows : std::vector<PendingAction>{
           pending::PhraseFile{en, true}, pending::DictionaryFile{en, Language::Mvf, 1}, pending::BrowseEnglishApp{en},
           pending::ExportText{"t", "x.txt", en}, pending::DeleteOfflinePacks{en}}) {
    EXPECT_TRUE(cancel_shows_done(shows)) << shows.index();
  }
  for (const PendingAction& silent : std::vector<PendingAction>{
           pending::ChooseImageText{"", "zh", en}, pending::ChooseDocument{en}, pending::ClearLexicon{en, Language::Zh},
           pending::ResetDefaults{en}, pending::RemoveDevice{}, pending::DeletePhrase{}}) {
    // On failure the index printed is the zero-based position of the action's type in the
    // PendingAction variant.
    EXPECT_FALSE(cancel_shows_done(silent)) << silent.index();
  }
}

TEST(ActionToast, ErrorsShowTheirTextAndAnEmptySuccessShowsDone) {
  SettingsWindowState state(testing::empty_fonts());
  // The word shown for an empty success comes from the state's language, so it is fixed before
  // "Done" is compared.
  state.settings.ui_language = UiLanguage::En;
  struct Case {
    ToastResult result;
    std::string toast;
  };
  // The flag matters only when the text is empty: true with "" clears the toast, false with ""
  // gives "Done", and "x" or "bad" is shown as it stands.
  for (const Case& c : {Case{{true, ""}, ""}, Case{{false, ""}, "Done"}, Case{{false, "x"}, "x"}, Case{{true, "bad"}, "bad"}}) {
    // Set again for each case, so that the empty error is seen to clear an earlier toast and not
    // merely to leave an empty one.
    state.toast_text = "before";
    apply_toast(state, c.result);
    EXPECT_EQ(state.toast_text, c.toast) << c.result.text;
  }
}

TEST(UiTextFormat, EachValueTakesTheNextPlaceholderElseFollowsASpace) {
  const UiStringTable table = parse_ui_string_table("en", R"({"two": "a {} b {}", "one": "a {} b", "none": "a"})");
  // Both entries point at the one local table, which must outlive them.
  const UiTables tables{&table, &table};
  EXPECT_EQ(settings_model::ui_text_format(tables, "one", {"v"}), "a v b");
  EXPECT_EQ(settings_model::ui_text_format(tables, "none", {"v"}), "a v");
  // With fewer values than placeholders, the ones left over stay in the text.
  EXPECT_EQ(settings_model::ui_text_format(tables, "two", {"v"}), "a v b {}");
  // A value that itself holds {} is not filled again. Were the search to restart at the beginning,
  // "w" would land in the first value and give "a w b {}".
  EXPECT_EQ(settings_model::ui_text_format(tables, "two", {"{}", "w"}), "a {} b w");
}

TEST(DesktopFilePath, TheDesktopFolderElseHomesElseARelativeOne) {
  const auto saved_desktop = environment_value("XDG_DESKTOP_DIR");
  const auto saved_home = environment_value("HOME");
  set_environment_value("XDG_DESKTOP_DIR", "/d/desk");
  EXPECT_EQ(desktop_file_path("a.tsv"), std::filesystem::path("/d/desk/a.tsv"));
  // An empty variable counts as a missing one, here and for HOME below.
  set_environment_value("XDG_DESKTOP_DIR", "");
  set_environment_value("HOME", "/home/u");
  EXPECT_EQ(desktop_file_path("a.tsv"), std::filesystem::path("/home/u/Desktop/a.tsv"));
  set_environment_value("HOME", "");
  EXPECT_EQ(desktop_file_path("a.tsv"), std::filesystem::path("./Desktop/a.tsv"));
  // The checks above are EXPECT and not ASSERT, so a failed one still reaches this restoring.
  set_environment_value("XDG_DESKTOP_DIR", saved_desktop.value_or(""));
  set_environment_value("HOME", saved_home.value_or(""));
}

}  // namespace
}  // namespace tavn::settings_window
