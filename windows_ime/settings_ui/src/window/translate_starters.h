// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation page's starters on the window thread: a text translated, a document opened and
// its current page worked on, a finished page shown, and the document translated again when a
// language choice changed. Each takes a new translation generation, so that only the latest
// request's result is shown.
#include <filesystem>
#include <optional>
#include <string>

#include "control/job_event.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The stored indexes of "ux.opt.tr_src" and "ux.opt.tr_dst", none when never chosen.
std::optional<std::uint64_t> stored_translation_source(const SettingsWindowState& state);
std::optional<std::uint64_t> stored_translation_target(const SettingsWindowState& state);
// The codes the current choices give ("auto" for the source's automatic detection).
std::string current_translation_source(const SettingsWindowState& state);
std::string current_translation_target(const SettingsWindowState& state);
std::string current_effective_source(const SettingsWindowState& state);

// With different codes translate_job starts (busy, poll timer); with the same the text itself is
// the result.
void start_translate_job(SettingsWindowState& state, std::string text);

// The open document dropped and the page emptied; document_open_job starts for path.
void start_document_open_job(SettingsWindowState& state, std::filesystem::path path);

// document_page_job for the open document's current page; nothing without a document.
void start_document_translate_job(SettingsWindowState& state);

// The page in the input field and the result lines (an absent page as empty); vertical for mvf.
void set_translation_input(SettingsWindowState& state,
                           const std::optional<settings_control::job_event::DocumentPage>& page,
                           std::string_view target);

// A language choice changed with a document open: translate-all off, the document opened again
// when the effective source changed, else every page's translation cleared and the current page
// started again.
void retranslate_document(SettingsWindowState& state);

// The page data's summary of the open document (page count, whether some page has text), or of
// none.
void show_document_summary(SettingsWindowState& state);

}  // namespace tavn::settings_window
