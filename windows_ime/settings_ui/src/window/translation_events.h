// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the window does with the translation page's results. TranslationDone shows a translation
// that still answers the input and choices shown (and keeps it in the history), else translates
// the input again; DocumentPages opens the document and starts its first page; PageRecognized
// stores a page, drives translate-all and shows the page while it is the current one. Each leaves
// the page rebuilt, also where results are applied without the drain (the render tool's clicks).
#include "window/job_drain.h"

namespace tavn::settings_window {

EventUse on_translation_done(SettingsWindowState& state, JobEvent& event);
EventUse on_document_pages(SettingsWindowState& state, JobEvent& event);
EventUse on_page_recognized(SettingsWindowState& state, JobEvent& event);

// The three handlers with the drain, and the translate and document_translate row-action slots.
void install_translation_jobs();

}  // namespace tavn::settings_window
