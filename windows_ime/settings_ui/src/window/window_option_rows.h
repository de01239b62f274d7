// SPDX-License-Identifier: Apache-2.0
#pragma once
// What follows a picked option of a "ux.opt." row, the choices the window keeps itself.
#include <cstdint>
#include <string_view>

#include "window/window_state.h"

namespace tavn::settings_window {

inline constexpr std::string_view kWindowChoicePrefix = "ux.opt.";

// What a new source or target language of the translation page asks for.
enum class TranslationChoiceStep : std::uint8_t {
  // A document is open in image mode: its pages are translated again.
  RetranslateDocument,
  // The input field holds text and nothing is being translated: a new translation of it.
  TranslateInput,
  // Otherwise the page only shows the new choice.
  Redraw,
};
TranslationChoiceStep translation_choice_step(const SettingsWindowState& state);

// Stores option under the row's id in the window choices, then does what that choice drives.
void apply_window_option(SettingsWindowState& state, std::string_view row_id, std::uint64_t option);

}  // namespace tavn::settings_window
