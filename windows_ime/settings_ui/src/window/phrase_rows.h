// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase page's rows as the page-data reload makes them from phrases.tsv: one line of text
// each, and a detail naming the pin and the abbreviation.
#include <string>
#include <string_view>
#include <vector>

#include "model/page_records.h"
#include "phrase/phrase_entry.h"
#include "text_catalog/ui_strings.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The text with every TAB and line feed as one space, so that a phrase keeps to its row.
std::string one_line_phrase_text(std::string_view text);

// "Pinned" when pinned, then "Abbreviation (optional) <shortcut>" when there is one, joined by
// " · "; empty with neither.
std::string phrase_detail(const PhraseEntry& entry, const UiTables& strings);

// One row per entry, in the order given.
std::vector<settings_model::PhraseItem> phrase_items(const std::vector<PhraseEntry>& ordered, const UiTables& strings);

// Reads phrases.tsv (missing: no phrases), orders it by the phrase_recent_first setting and fills
// the page data's phrases and phrase_order_recent; an open edit keeps its row, or ends when its
// phrase is gone.
void reload_phrases(SettingsWindowState& state);

}  // namespace tavn::settings_window
