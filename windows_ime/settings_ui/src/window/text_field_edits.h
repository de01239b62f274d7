// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a typed change of a text field does: a settings row's text is saved (a shortcut row's text
// is checked as the user types it), a page-local input is kept for the page and may change it.
#include <string>
#include <string_view>

#include "model/translate_page.h"
#include "window/window_state.h"

namespace tavn::settings_window {

using settings_model::kTranslateInputId;

// True when the translation input changed: the caller restarts the pause before translating.
bool apply_field_text(SettingsWindowState& state, std::string_view row_id, std::string text);

// The pause after typing in the translation input ended: on the translate page, a non-empty input
// is translated unless a translation is running.
void on_translate_pause(SettingsWindowState& state);

}  // namespace tavn::settings_window
