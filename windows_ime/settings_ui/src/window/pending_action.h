// SPDX-License-Identifier: Apache-2.0
#pragma once
// The actions a handler of the settings window queues for the dispatcher: work that shows a dialog
// or a menu, writes a file or starts a job, and so must not run inside the handler that noticed
// it. "texts" are the interface language's tables when the action was queued.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "control/input_tool_job.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "platform/window_system/message_loop.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_window {

// The application window that was in front before the settings window, for the input tools.
using ForegroundTarget = settings_control::ForegroundTarget;

namespace pending {

struct PhraseFile { UiTables texts; bool export_file = false; };
// operation: 0 export as JSON, 1 import JSON, 2 export as readable text.
struct DictionaryFile { UiTables texts; Language lang = Language::Zh; std::uint8_t operation = 0; };
struct ClearLexicon { UiTables texts; Language lang = Language::Zh; };
struct ChooseBatchOcrFiles { std::uint64_t user_id = 0; };
struct AddRunningApp {};
// ocr: screenshot text recognition, else voice input.
struct RunInputTool { std::optional<ForegroundTarget> target; bool ocr = false; };
struct BrowseEnglishApp { UiTables texts; };
struct InstallFonts {};
struct OpenLink { std::string url; std::optional<std::string> fallback; UiTables texts; };
struct OpenDataFolder {};
struct CopyText { std::string text; std::string done_message; };
struct EnableClipboardSync { UiTables texts; };
struct ClearClipboardHistory { UiTables texts; };
struct ClearTranslationHistory { UiTables texts; };
struct DeletePhrase { std::string id; std::string text; };
struct DeleteClipboardEntry { std::string text; std::uint64_t limit = 0; };
struct ListMicrophones {};
struct RefreshWindowTitle {};
struct OfflineCaptureTest { std::uint64_t request = 0; Language script = Language::Mvf; };
struct CaptureImageText { std::string api_base; std::string language_code; UiTables texts; };
struct ChooseImageText { std::string api_base; std::string language_code; UiTables texts; };
struct PasteImageText { std::string api_base; std::string language_code; UiTables texts; };
struct ChooseDocument { UiTables texts; };
struct ExportText { std::string text; std::string file_name; UiTables texts; };
struct StartRecording { UiTables texts; };
struct DeleteOfflinePacks { UiTables texts; };
struct RemoveWordPack { std::string language_code; std::string pack_id; std::string shown_name; UiTables texts; };
struct RestoreBackup { control_action::CloudRestore request; bool ask_first = false; Language lang = Language::Zh; };
struct DeleteBackup { std::string api_base; UiTables texts; Language lang = Language::Zh; };
struct RemoveDevice {
  std::string api_base;
  std::string device_id;
  std::string shown_name;
  UiTables texts;
  bool this_computer = false;
};
struct ResetDefaults { UiTables texts; };
// The row's rectangle in client pixels and its position on the current page.
struct ChoicePopup { float x = 0, y = 0, width = 0, height = 0; std::uint64_t row = 0; };

}  // namespace pending

using PendingAction =
    std::variant<pending::PhraseFile, pending::DictionaryFile, pending::ClearLexicon, pending::ChooseBatchOcrFiles,
                 pending::AddRunningApp, pending::RunInputTool, pending::BrowseEnglishApp, pending::InstallFonts,
                 pending::OpenLink, pending::OpenDataFolder, pending::CopyText, pending::EnableClipboardSync,
                 pending::ClearClipboardHistory, pending::ClearTranslationHistory, pending::DeletePhrase,
                 pending::DeleteClipboardEntry, pending::ListMicrophones, pending::RefreshWindowTitle,
                 pending::OfflineCaptureTest, pending::CaptureImageText, pending::ChooseImageText,
                 pending::PasteImageText, pending::ChooseDocument, pending::ExportText, pending::StartRecording,
                 pending::DeleteOfflinePacks, pending::RemoveWordPack, pending::RestoreBackup, pending::DeleteBackup,
                 pending::RemoveDevice, pending::ResetDefaults, pending::ChoicePopup>;

}  // namespace tavn::settings_window
