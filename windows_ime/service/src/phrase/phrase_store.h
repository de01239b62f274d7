#pragma once
// Phrases as the service holds them: the published table, and the two ways a changed table reaches
// phrases.tsv and the other threads.
#include <memory>

#include "ime_core/base/result.h"
#include "phrase/phrase_file.h"
#include "settings/settings_store.h"

namespace tavn {

// The published table.
std::shared_ptr<const PhraseTable> current_phrases(const SettingsStore& store);

// Writes the whole table (under the file's lock) and publishes it. On a failed write the error of
// write_phrases_file is answered and the published table stays.
Result<void> save_phrases(SettingsStore& store, const PhraseTable& table);

// A change of some entries (a use, presets, a restore): applied to phrases.tsv as read now under
// its lock, so an edit another writer made meanwhile is kept, then published.
Result<void> update_phrases(SettingsStore& store, const PhraseChange& change);

}  // namespace tavn
