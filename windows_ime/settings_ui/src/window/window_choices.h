// SPDX-License-Identifier: Apache-2.0
#pragma once
// The values that live only in the window (typed texts, options of choices that are no setting)
// and the one routine that applies an option picked on a choice row, a setting or a window value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "language/language.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The three languages of the try-out, keyboard preview and word-pack choices, by option:
// 0 mvf, 1 mn_cyrl, 2 zh; none past them.
std::optional<Language> three_language_option(std::uint64_t option);

// The field's typed text without White_Space at either end; empty for a field never typed in.
std::string text_field_by_id(const SettingsWindowState& state, std::string_view field_id);

// The language of "ux.opt.wordpack_lang"; mvf when nothing or no language of the three is chosen.
Language wordpack_language_choice(const SettingsWindowState& state);

// Applies option of the choice row at that position of the current page: the offline capture
// script, the microphone, a setting saved at once (a failed save becomes the toast), or a window
// choice with what follows it. False, with nothing changed, for a row past the page's end or a
// capture script outside the offered ones.
bool apply_choice_row(SettingsWindowState& state, std::size_t row, std::uint64_t option);

// The choice menu's pick: applied only while the row at that position is still the one the menu
// was opened for (the page may have changed under the open menu), then laid out again when
// apply_choice_row handled it. Whether it was applied.
bool apply_menu_choice(SettingsWindowState& state, std::size_t row, std::string_view row_id, std::uint64_t option);

}  // namespace tavn::settings_window
