// SPDX-License-Identifier: Apache-2.0
#pragma once
// A finished translation kept in the window's recents: saved to translate_recent.json and, once
// saved, the list the window shows.
#include <string_view>

#include "ui/translation_window_state.h"

namespace tavn {

// Nothing for a blank source or result. The codes are the window's choices ("auto" for automatic);
// a failure becomes the status line as an error and leaves the shown list as it was.
void save_translate_recents(TranslationWindowState& state, std::string_view source_text, std::string_view result,
                            std::string_view engine);

}  // namespace tavn
