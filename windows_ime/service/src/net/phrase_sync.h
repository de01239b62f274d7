// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase step of a sync pass: the phrase changes the service recorded since the revision last
// seen are pulled and applied to phrases.tsv, then what changed here since the last sync is pushed.
// The remote copy wins: a phrase changed on both sides takes the remote version.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/json/json.h"
#include "net/api_client.h"
#include "net/api_error.h"
#include "net/sync_items.h"
#include "net/sync_pass.h"
#include "net/sync_state.h"
#include "phrase/phrase_entry.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kPhraseSyncFailed = "常用语同步失败：{}";
inline constexpr std::string_view kPulledPhrasesNotSaved = "云端短语落地失败：{}";

// "/api/v2/phrases?since_rev=<rev>"
std::string phrase_pull_path(std::int64_t since_rev);

// Applies pulled records to table: one per id (the greater rev; of equal revs the first), in
// ascending id order; a deletion removes the phrase of the trimmed id, any other record is
// upserted by the store's rules unless the held phrase equals it. The number of phrases changed;
// refused records do not count.
std::size_t merge_remote_phrases(PhraseTable& table, const std::vector<RemotePhrase>& records);

// The change items of a push: each local phrase (ascending id) that differs from its snapshot, then
// a deletion for each synced id no longer held here, with the snapshot's sort order.
std::vector<JsonValue> phrase_change_items(const PhraseTable& local,
                                           const std::map<std::string, PhraseSnapshot>& synced);

// PUTs {"items": items} to the client's base + "/api/v2/phrases"; the answer's "rev" (0 when it
// has no integer one), or the error. OfflineMode without sending while offline mode is on.
std::expected<std::int64_t, ApiError> push_phrase_changes(const ApiClient& client, std::vector<JsonValue> items);

// The pass's phrase step: pull, apply to phrases.tsv as read under its lock (so an edit made
// meanwhile stays), update the synced state, push, and write the state unless the step failed.
void run_phrase_step(SyncPass& pass, SettingsStore& store);

}  // namespace tavn
