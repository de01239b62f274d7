// SPDX-License-Identifier: Apache-2.0
#pragma once
// What activating a row or one of its buttons means. A small copyable value: a kind and at most
// one payload (a sheet, a list position, a language, a page step or a tool name). Running it is
// the settings actions' business; the pages only carry it.
#include <cstdint>
#include <string_view>
#include <variant>

#include "language/language.h"
#include "model/sheet_kind.h"

namespace tavn::settings_model {

enum class RowActionKind : std::uint8_t {
  // Account, sign-in, sync and backup.
  SendSmsCode,
  SignIn,
  SignOut,
  OpenSignIn,
  RefreshAccount,
  RefreshSync,
  StartDeviceRename,  // position
  SubmitDeviceRename,
  ShowPairingCode,
  RemoveDevice,       // position
  BackupNow,          // language
  RestoreBackup,      // language
  ShowBackupHistory,  // language
  DeleteBackup,       // language
  // Phrases and clipboard.
  ImportPhrases,
  ExportPhrases,
  OpenSheet,  // sheet
  CloseSheet,
  AddPhrase,
  SavePhrase,
  CancelPhraseEdit,
  EditPhrase,       // position
  TogglePhrasePin,  // position
  DeletePhrase,     // position
  ClearClipboardHistory,
  CopyClipboardEntry,    // position
  DeleteClipboardEntry,  // position
  // Typing and languages.
  FinishWelcome,
  AddEnglishApp,
  RemoveEnglishAppByName,
  RemoveEnglishApp,  // position
  BrowseEnglishApp,
  PickRunningApp,
  UnloadLanguagePack,  // language
  ExportLexiconJson,   // language
  ImportLexiconJson,   // language
  ExportLexiconText,   // language
  ClearLexicon,        // language
  InstallFonts,
  // Updates and help.
  CheckForUpdate,
  InstallUpdate,
  ResetDefaults,
  OpenLogFolder,
  CopyRuntimeInfo,
  SendFeedback,
  OpenPrivacy,
  OpenTerms,
  ToggleFaq,  // position
  OpenTool,   // tool name
  // Translation.
  SwapTranslationLanguages,
  Translate,
  CopyTranslation,
  ClearTranslationInput,
  ToggleRecording,
  CaptureImage,
  ChooseImageFile,
  PasteImage,
  ChoosePdf,
  MovePdfPage,  // step
  ToggleAllPdfPages,
  ExportPdfText,
  ClearTranslationHistory,
  OpenRecentTranslation,  // position
  // Offline recognition.
  DownloadOfflinePackages,
  PauseOfflineDownload,
  CancelOfflineDownload,
  RefreshOfflineStatus,
  DeleteOfflinePackages,
  CaptureScreenOffline,
  CopyOfflineCaptureText,
  ChooseBatchOcrFiles,
  // Word packs.
  RefreshWordPacks,
  RetryWordPacks,
};

enum class RowActionPayload : std::uint8_t { None, Sheet, Position, Language, Step, Tool };

// Which payload a kind carries.
RowActionPayload payload_of(RowActionKind kind);

class RowAction {
 public:
  // A kind without a payload; a kind that needs one is a logic fault and aborts.
  explicit RowAction(RowActionKind kind);

  static RowAction open_sheet(SheetKind sheet);
  // For the kinds whose payload is a list position.
  static RowAction at(RowActionKind kind, std::uint64_t position);
  // For the kinds whose payload is a language.
  static RowAction for_language(RowActionKind kind, Language language);
  // −1, 0 or +1.
  static RowAction move_pdf_page(std::int8_t step);
  // "ai", "voice", "ocr", "ocr_files" or "offline_ai"; the text must outlive the action.
  static RowAction open_tool(std::string_view tool);

  RowActionKind kind() const { return kind_; }
  const SheetKind* sheet() const { return std::get_if<SheetKind>(&payload_); }
  const std::uint64_t* position() const { return std::get_if<std::uint64_t>(&payload_); }
  const Language* language() const { return std::get_if<Language>(&payload_); }
  const std::int8_t* step() const { return std::get_if<std::int8_t>(&payload_); }
  const std::string_view* tool() const { return std::get_if<std::string_view>(&payload_); }

  // The same kind with an equal payload.
  friend bool operator==(const RowAction&, const RowAction&) = default;

 private:
  using Payload = std::variant<std::monostate, SheetKind, std::uint64_t, Language, std::int8_t, std::string_view>;
  RowAction(RowActionKind kind, Payload payload);

  RowActionKind kind_;
  Payload payload_;
};

// Buttons of these actions are measured with a heavier label and wider insets and drawn
// emphasised: signing in, finishing the welcome page, adding and saving a phrase, saving a device
// name, choosing files for recognition, and opening the add-phrase and sign-in sheets.
bool is_emphasized(const RowAction& action);

}  // namespace tavn::settings_model
