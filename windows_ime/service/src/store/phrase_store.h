// SPDX-License-Identifier: Apache-2.0
#pragma once
// Phrases as the service holds them: the published table, the two ways a changed table reaches
// phrases.tsv and the other threads, and the waiters told of a change.
#include <memory>

#include "ime_core/base/result.h"
#include "phrase/phrase_file.h"
#include "store/settings_store.h"

namespace tavn {

// The published table.
std::shared_ptr<const PhraseTable> current_phrases(const SettingsStore& store);

// Writes the whole table (under the file's lock) and publishes it. On a failed write the error of
// write_phrases_file is answered and the published table stays.
Result<void> save_phrases(SettingsStore& store, const PhraseTable& table);

// A change of some entries (a use, presets, a restore): applied to phrases.tsv as read now under
// its lock, so an edit another writer made meanwhile is kept, then published.
Result<void> update_phrases(SettingsStore& store, const PhraseChange& change);

// Writes the phrase list and tells the phrase store's waiters.
Result<void> load_phrase_file(SettingsStore& store, const PhraseTable& phrases);

// Applies change to phrases.tsv as read under its lock (an edit made meanwhile stays), publishes
// the result and tells the phrase store's waiters; on a failure nobody is told.
Result<void> update_phrases_and_notify(SettingsStore& store, const PhraseChange& change);

void notify_store_waiters(StoreNotifier& notifier);

}  // namespace tavn
