// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a session hands the UI thread with its panel requests: the UI's settings copy and the rows
// of the clipboard and phrase panels, with the built-in phrase presets added once per language.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "phrase/phrase_entry.h"
#include "phrase/phrase_file.h"
#include "session/candidate_window.h"
#include "session/input_session.h"
#include "shared_state/ui_handle.h"
#include "store/settings_store.h"

namespace tavn {

inline constexpr std::string_view kPresetsSaveFailed = "常用语预设落盘失败：";
inline constexpr std::string_view kPresetsMarkSaveFailed = "常用语预设标记落盘失败：";

// Publishes what the command needs (the UI's settings copy, the panel rows) and queues it.
void load_session_languages(InputSession& session, UiCommand command);

// Copies of the clipboard history entries, front to back; empty when its lock is broken.
std::vector<ClipItem> list_clipboard_items(SettingsStore& store);
std::vector<PhraseRow> list_phrase_items(const std::vector<PhraseEntry>& entries);

// The display order of the panels and of the sessions' phrase matching. The base order is
// (sort_order, id in byte order). Pinned entries come first in the base order, used or not. With
// recent_first the unpinned ones with a last use above 0 follow, latest first (equal stamps in the
// base order), then the never-used ones in the base order; without it the unpinned ones follow in
// the base order.
std::vector<PhraseEntry> order_phrase_entries(const PhraseTable& table, bool recent_first);

// The eight built-in phrases of a session language, ids "preset:<code>:<n>".
std::vector<PhraseEntry> phrase_presets(Language language);
// Adds the presets of the session language the first time its phrase panel opens.
void seed_phrase_presets(SettingsStore& store, Language language);

}  // namespace tavn
