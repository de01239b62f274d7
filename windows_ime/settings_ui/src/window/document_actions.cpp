// SPDX-License-Identifier: Apache-2.0
#include "window/document_actions.h"

#include <utility>

#include "control/document_texts.h"
#include "model/filled_text.h"
#include "window/page_navigation.h"
#include "window/translate_starters.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

// Supplies the translation page with the start of a translate-all run, the content of an export
// and the opening of a picked file. The first two only read the state they are given. The opening
// is registered as a dispatcher work, whose lambda borrows the state and passes it on with the
// chosen path.
std::optional<std::size_t> translate_all_start_page(const SettingsWindowState& state) {
  if (!state.open_document) return std::nullopt;
  return settings_model::next_untranslated_page(state.open_document->pages, state.page_data.pdf_page);
}

std::optional<pending::ExportText> document_export_action(const SettingsWindowState& state, const UiTables& texts) {
  if (!state.open_document) return std::nullopt;
  const OpenDocument& document = *state.open_document;
  std::string text =
      settings_control::document_export_text(document.pages, std::to_string(document.pages.size()), texts);
  // stem() drops the last extension only: "scan.v2.pdf" gives "scan.v2", and the proposed name
  // becomes "scan.v2.txt".
  const std::string stem = std::filesystem::path(document.file_name).stem().string();
  return pending::ExportText{std::move(text), settings_model::fill_in_order("{}.txt", {stem}), texts};
}

std::optional<ToastResult> choose_document_work(SettingsWindowState& state, const pending::ChooseDocument& action,
                                                const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  start_document_open_job(state, *path);
  return ToastResult{false, localized_text(action.texts, "msg.tr.recognizing")};
}

void register_document_works() {
  register_action_work<pending::ChooseDocument>([](const PendingAction& action, const ActionStep& step) {
    std::optional<StateBorrow> state = window_state_cell().try_borrow();
    // Without a state the picked file is let go: no job starts and no toast appears.
    if (!state || !*state) return std::optional<ToastResult>{};
    return choose_document_work(*state->get(), std::get<pending::ChooseDocument>(action), step.path);
  });
}

}  // namespace tavn::settings_window
