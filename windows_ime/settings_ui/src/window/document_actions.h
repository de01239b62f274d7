// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open document's actions on the translation page: a picked image or PDF opened, every page
// translated in turn, and the document's text exported.
#include <optional>
#include <string>

#include "window/action_dispatch.h"
#include "window/pending_action.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The page translate-all starts at: the next one still to do from the current page on, wrapping;
// none without a document or such a page.
std::optional<std::size_t> translate_all_start_page(const SettingsWindowState& state);

// The ExportText action for the open document: its export text, the file name "{}.txt" filled with
// the document's file stem; none without a document.
std::optional<pending::ExportText> document_export_action(const SettingsWindowState& state, const UiTables& texts);

// The ChooseDocument work on the state the caller holds: the picked file opened and
// "msg.tr.recognizing"; a cancelled dialog ends without a toast.
std::optional<ToastResult> choose_document_work(SettingsWindowState& state, const pending::ChooseDocument& action,
                                                const std::optional<std::filesystem::path>& path);

void register_document_works();

}  // namespace tavn::settings_window
