// SPDX-License-Identifier: Apache-2.0
#include "window/action_prompts.h"

#include "ime_core/platform/process.h"
#include "model/filled_text.h"

namespace tavn::settings_window {
namespace {

std::string text(const UiTables& texts, std::string_view key) { return localized_text(texts, key); }

std::string filled(const UiTables& texts, std::string_view key, std::string_view value) {
  return settings_model::ui_text_format(texts, key, {value});
}

ConfirmationPrompt dangerous(const UiTables& texts, std::string_view stem, std::string body, std::string key = "ui.ok") {
  return {text(texts, std::string(stem) + ".title"), std::move(body), std::move(key), true};
}

struct PromptOf {
  const UiTables& current;

  std::optional<ConfirmationPrompt> operator()(const pending::ClearLexicon& a) const {
    return dangerous(a.texts, "dlg.lexicon_clear", filled(a.texts, "dlg.lexicon_clear.body", language_label(a.texts, a.lang)));
  }
  std::optional<ConfirmationPrompt> operator()(const pending::EnableClipboardSync& a) const {
    return ConfirmationPrompt{text(a.texts, "dlg.sync_clip.title"), text(a.texts, "dlg.sync_clip.body"), "ui.ok", false};
  }
  std::optional<ConfirmationPrompt> operator()(const pending::ClearClipboardHistory& a) const {
    return dangerous(a.texts, "dlg.clipboard_clear", text(a.texts, "dlg.clipboard_clear.body"));
  }
  std::optional<ConfirmationPrompt> operator()(const pending::ClearTranslationHistory& a) const {
    return dangerous(a.texts, "dlg.translation_clear", text(a.texts, "dlg.translation_clear.body"), "ui.clear");
  }
  std::optional<ConfirmationPrompt> operator()(const pending::DeleteOfflinePacks& a) const {
    return dangerous(a.texts, "dlg.offline_delete", text(a.texts, "dlg.offline_delete.body"));
  }
  std::optional<ConfirmationPrompt> operator()(const pending::RemoveWordPack& a) const {
    return ConfirmationPrompt{text(a.texts, "item.wordpack.remove"), a.shown_name, "ui.ok", true};
  }
  std::optional<ConfirmationPrompt> operator()(const pending::RestoreBackup& a) const {
    if (!a.ask_first) return std::nullopt;
    return dangerous(current, "dlg.restore_replace",
                     filled(current, "dlg.restore_replace.body", language_label(current, a.lang)),
                     "dlg.restore_replace.confirm");
  }
  std::optional<ConfirmationPrompt> operator()(const pending::DeleteBackup& a) const {
    return dangerous(a.texts, "dlg.backup_delete", filled(a.texts, "dlg.backup_delete.body", language_label(a.texts, a.lang)));
  }
  std::optional<ConfirmationPrompt> operator()(const pending::RemoveDevice& a) const {
    return dangerous(a.texts, "dlg.device_remove", filled(a.texts, "dlg.device_remove.body", a.shown_name));
  }
  std::optional<ConfirmationPrompt> operator()(const pending::ResetDefaults& a) const {
    return dangerous(a.texts, "dlg.reset_defaults", text(a.texts, "dlg.reset_defaults.body"));
  }
  template <class Other>
  std::optional<ConfirmationPrompt> operator()(const Other&) const {
    return std::nullopt;
  }
};

FileDialogPrompt dialog(bool save, std::string name, std::string filter, std::string patterns, std::string extension) {
  return {save, std::move(name), std::move(filter), std::move(patterns), std::move(extension)};
}

struct DialogOf {
  std::optional<FileDialogPrompt> operator()(const pending::PhraseFile& a) const {
    return dialog(a.export_file, "TavnType-phrases.tsv", "TSV (*.tsv)", "*.tsv", "tsv");
  }
  std::optional<FileDialogPrompt> operator()(const pending::DictionaryFile& a) const {
    const std::string stem = "TavnType-lexicon-" + std::string(language_code(a.lang));
    if (a.operation == 2) return dialog(true, stem + ".txt", "Text (*.txt;*.tsv)", "*.txt;*.tsv", "txt");
    return dialog(a.operation == 0, stem + ".json", "JSON (*.json)", "*.json", "json");
  }
  std::optional<FileDialogPrompt> operator()(const pending::BrowseEnglishApp&) const {
    return dialog(false, "app.exe", "Executable (*.exe)", "*.exe", "exe");
  }
  std::optional<FileDialogPrompt> operator()(const pending::ChooseImageText&) const {
    return dialog(false, "image.png", "PNG / JPEG / BMP", "*.png;*.jpg;*.jpeg;*.bmp", "png");
  }
  std::optional<FileDialogPrompt> operator()(const pending::ChooseDocument&) const {
    return dialog(false, "document.pdf", "PDF (*.pdf)", "*.pdf", "pdf");
  }
  std::optional<FileDialogPrompt> operator()(const pending::ExportText& a) const {
    return dialog(true, a.file_name, "Text (*.txt)", "*.txt", "txt");
  }
  template <class Other>
  std::optional<FileDialogPrompt> operator()(const Other&) const {
    return std::nullopt;
  }
};

}  // namespace

std::optional<ConfirmationPrompt> confirmation_prompt(const PendingAction& action, const UiTables& current) {
  return std::visit(PromptOf{current}, action);
}

std::optional<FileDialogPrompt> file_dialog_prompt(const PendingAction& action) { return std::visit(DialogOf{}, action); }

bool cancel_shows_done(const PendingAction& action) {
  return std::holds_alternative<pending::PhraseFile>(action) || std::holds_alternative<pending::DictionaryFile>(action) ||
         std::holds_alternative<pending::BrowseEnglishApp>(action) ||
         std::holds_alternative<pending::ExportText>(action) ||
         std::holds_alternative<pending::DeleteOfflinePacks>(action);
}

std::filesystem::path desktop_file_path(std::string_view name) {
  const std::filesystem::path file{std::string(name)};
  if (const auto desktop = environment_value("XDG_DESKTOP_DIR"); desktop && !desktop->empty()) {
    return std::filesystem::path(*desktop) / file;
  }
  if (const auto home = environment_value("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / "Desktop" / file;
  }
  return std::filesystem::path(".") / "Desktop" / file;
}

}  // namespace tavn::settings_window
