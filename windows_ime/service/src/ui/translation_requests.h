// SPDX-License-Identifier: Apache-2.0
#pragma once
// The road of one request from the translation window: a translation of the input, a screenshot
// whose text fills the input, and the direct translation that replaces an application's selection
// without showing the window.
#include <cstdint>
#include <string_view>

#include "ui/translation_window_state.h"

namespace tavn {

inline constexpr std::size_t kDirectTranslationLimit = 5000;  // characters, after trimming

void run_translation(TranslationWindowState& state);
void start_screenshot_translation(TranslationWindowState& state);
// The recents list read again from translate_recent.json (an unreadable file: WARN, empty list).
void reload_translation_recents(TranslationWindowState& state);
// The panel dispatcher's OpenTranslationPanel with a capture, replace_selection and a selected text.
void start_direct_translation(TranslationWindowState& state, std::uint64_t target_session, std::uint64_t capture,
                              WindowHandle restore_window, std::string_view selected_text);

}  // namespace tavn
