// SPDX-License-Identifier: Apache-2.0
#pragma once
// The languages page: the input language with its native names, the traditional Mongolian
// encoding, the Chinese output switches, the keyboard preview of a chosen layout, the script fonts,
// the personal dictionaries and a try-out area.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "keymap/key_layout.h"
#include "log/log_sink.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// log hears a Tibetan layout's fallback line.
SettingsPage build_language_section(const UiTables& strings, const PageData& data, LogSink& log);

// The previewed language: preview_language, else input_language, else mvf.
Language previewed_language(const PageData& data);

// The four rows of the keyboard preview in the previewed language's layout (caps only without one).
std::vector<PreviewKeyRow> keyboard_preview_rows(const PageData& data, LogSink& log);

// The layout the preview shows: for bo the Tibetan layout bo_layout names (Monlam after a warning
// when that one does not load), for any other language its own; none for latin or a layout that
// does not load.
std::optional<KeyLayout> preview_layout(const PageData& data, LogSink& log);

// The key codes of the preview's rows, from the left, with each row's indent in key pitches.
struct PreviewRowCodes {
  float indent;
  std::span<const std::string_view> codes;
};
std::span<const PreviewRowCodes> preview_row_codes();

// The four rows over a given layout; without one every key shows its cap alone.
std::vector<PreviewKeyRow> preview_key_rows(const KeyLayout* layout);

// The printed name of a key code: a code of fewer than three characters itself, "KeyQ" → "Q", the
// punctuation and digit codes their US unshifted character, any other code itself.
std::string_view preview_key_cap(std::string_view code);

}  // namespace tavn::settings_model
