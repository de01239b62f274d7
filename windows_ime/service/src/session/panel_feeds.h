#pragma once
// What a session hands the UI thread: requests through the queue of 16, the rows of the clipboard
// and phrase panels (with the built-in phrase presets added once per language), the clearing of
// its candidate window and the recording indicator. Each asks for one coalesced repaint.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "phrase/phrase_entry.h"
#include "session/candidate_window.h"
#include "phrase/phrase_file.h"
#include "session/input_session.h"
#include "settings/settings_store.h"
#include "ui/ui_handle.h"

namespace tavn {

inline constexpr std::string_view kPresetsSaveFailed = "常用语预设落盘失败：";
inline constexpr std::string_view kPresetsMarkSaveFailed = "常用语预设标记落盘失败：";

// Appends the request, the oldest dropped beyond 16, and asks for a repaint; false when the
// queue's lock is broken (the request is dropped).
bool queue_ui_update(UiHandle& ui, std::uint64_t connection_id, UiRequest request);

// Publishes what the request needs (the UI's settings copy, the panel rows) and queues it.
void load_session_languages(InputSession& session, UiRequest request);

// Copies of the clipboard history entries, front to back; empty when its lock is broken.
std::vector<ClipItem> list_clipboard_items(SettingsStore& store);
std::vector<PhraseRow> list_phrase_items(const std::vector<PhraseEntry>& entries);

// Pinned first, then those with a last use by recency (or all by the user's order), then the rest.
std::vector<PhraseEntry> order_phrase_entries(const PhraseTable& table, bool recent_first);

// Writes the phrase list and tells the phrase store's waiters.
Result<void> load_phrase_file(SettingsStore& store, const PhraseTable& phrases);
// Applies change to phrases.tsv as read under its lock (an edit made meanwhile stays), publishes
// the result and tells the phrase store's waiters; on a failure nobody is told.
Result<void> update_phrases_and_notify(SettingsStore& store, const PhraseChange& change);
void notify_store_waiters(StoreNotifier& notifier);

// The eight built-in phrases of a session language, ids "preset:<code>:<n>".
std::vector<PhraseEntry> phrase_presets(Language language);
// Adds the presets of the session language the first time its phrase panel opens.
void seed_phrase_presets(SettingsStore& store, Language language);

void set_recording_indicator(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture, bool show);

}  // namespace tavn

namespace tavn {

// The UI forgets a disconnected connection: its per-connection entries, a recording indicator it
// owns, the panel owner slots it holds (a repaint when one of them did).
void forget_ui_connection(UiHandle& ui, std::uint64_t connection_id);

}  // namespace tavn
