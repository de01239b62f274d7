// SPDX-License-Identifier: Apache-2.0
#include "window/file_choice.h"

namespace tavn::settings_window {

// Chooses a title key from the prompt's filter, builds the dialog request around it and returns
// the one path picked. Each step calls the one before: choose_file asks for the request, and the
// request asks for the key. Only choose_file opens a dialog or reads the current text tables.
std::string_view file_dialog_title_key(const FileDialogPrompt& prompt) {
  const std::string_view extension = prompt.default_extension;
  if (extension == "json") return prompt.save ? "item.lexicon.export_json" : "item.lexicon.import_json";
  if (extension == "tsv") return prompt.save ? "item.phrase.export" : "item.phrase.import";
  // Two exports share "txt", so the filter's description tells them apart; a change to that text
  // at the caller would switch the title.
  if (extension == "txt") return prompt.filter_name == "Text (*.txt)" ? "item.tr.pdf_export" : "item.lexicon.export_txt";
  if (extension == "pdf") return "item.tr.img_pdf";
  if (extension == "exe") return "item.apps.browse";
  return "item.tr.img_file";
}

std::optional<settings_platform::FileDialogRequest> file_dialog_request(WindowHandle owner,
                                                                         const FileDialogPrompt& prompt,
                                                                         const UiTables& tables) {
  if (prompt.default_name.size() > kLongestProposedName) return std::nullopt;
  // The name is joined to the desktop path and then split again, because the request carries
  // folder and file name separately.
  const std::filesystem::path proposed = desktop_file_path(prompt.default_name);
  settings_platform::FileDialogRequest request;
  request.owner = owner;
  request.title = localized_text(tables, file_dialog_title_key(prompt));
  request.filter_name = prompt.filter_name;
  request.filter_patterns = prompt.filter_patterns;
  request.default_extension = prompt.default_extension;
  request.folder = proposed.parent_path();
  request.file_name = proposed.filename().string();
  request.save = prompt.save;
  return request;
}

std::optional<std::filesystem::path> choose_file(WindowHandle owner, const FileDialogPrompt& prompt) {
  const std::optional<settings_platform::FileDialogRequest> request =
      file_dialog_request(owner, prompt, current_ui_string_tables());
  if (!request) return std::nullopt;
  const settings_platform::FileDialogAnswer answer = settings_platform::choose_with_file_dialog(*request);
  // No answer, an empty list and an empty first path all count as no choice. The list is tested
  // before front(), which must not be called on an empty one.
  if (!answer || answer->empty() || answer->front().empty()) return std::nullopt;
  return answer->front();
}

}  // namespace tavn::settings_window
