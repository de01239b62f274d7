// SPDX-License-Identifier: Apache-2.0
#include "net/phrase_sync.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "ime_core/json/json_build.h"
#include "store/phrase_store.h"

namespace tavn {
namespace {

constexpr std::string_view kPhrasePushPath = "/api/v2/phrases";

// Only the error's text goes into the line: phrase texts and tokens never reach the log.
void warn(LogSink& log, std::string_view format, std::string_view text) {
  log.write(LogLevel::Warn, fmt::format(fmt::runtime(format), text));
}

PhraseSnapshot snapshot_of(const PhraseEntry& phrase) {
  return PhraseSnapshot{phrase.text, phrase.shortcut, phrase.sort_order, phrase.pinned};
}

JsonValue change_item(const std::string& id, std::string text, std::string shortcut, std::int64_t sort_order,
                      bool pinned, bool deleted) {
  std::vector<JsonMember> members = {
      {"id", json_string(id)},
      {"text", json_string(std::move(text))},
      {"shortcut", json_string(std::move(shortcut))},
      {"sort_order", json_integer(sort_order)},
      {"pinned", json_bool(pinned)},
  };
  if (deleted) members.push_back({"deleted", json_bool(true)});
  return json_object(std::move(members));
}

bool step_asked(const SyncPass& pass) {
  const SyncRequests& asked = pass.requests;
  return pass.state.phrases_rev <= 0 || asked.resync || asked.phrases_changed ||
         asked.has_notice(SyncNotice::Kind::Phrases);
}

PhraseTable copy_of(const std::shared_ptr<const PhraseTable>& published) {
  return published ? *published : PhraseTable{};
}

}  // namespace

std::string phrase_pull_path(std::int64_t since_rev) {
  return "/api/v2/phrases?since_rev=" + std::to_string(since_rev);
}

std::size_t merge_remote_phrases(PhraseTable& table, const std::vector<RemotePhrase>& records) {
  // std::map's string order is byte order, which fixes the order the records are applied in.
  std::map<std::string_view, const RemotePhrase*> kept;
  for (const RemotePhrase& record : records) {
    const auto [at, added] = kept.try_emplace(record.id, &record);
    if (!added && record.rev > at->second->rev) at->second = &record;
  }
  std::size_t changed = 0;
  for (const auto& [id, record] : kept) {
    // The upsert does nothing for a phrase equal to the one held, so that case is not counted.
    const bool done = record->deleted ? remove_phrase_entry(table, id)
                                      : upsert_phrase_entry(table, id, record->text, record->shortcut,
                                                            record->sort_order, record->pinned);
    if (done) ++changed;
  }
  return changed;
}

std::vector<JsonValue> phrase_change_items(const PhraseTable& local,
                                           const std::map<std::string, PhraseSnapshot>& synced) {
  std::vector<JsonValue> items;
  for (const auto& [id, phrase] : local) {
    const auto held = synced.find(id);
    if (held != synced.end() && held->second == snapshot_of(phrase)) continue;
    items.push_back(change_item(id, phrase.text, phrase.shortcut, phrase.sort_order, phrase.pinned, false));
  }
  for (const auto& [id, snapshot] : synced) {
    if (!local.contains(id)) items.push_back(change_item(id, {}, {}, snapshot.sort_order, false, true));
  }
  return items;
}

std::expected<std::int64_t, ApiError> push_phrase_changes(const ApiClient& client, std::vector<JsonValue> items) {
  auto answer = put_json(client, kPhrasePushPath, json_object({{"items", json_array(std::move(items))}}));
  if (!answer) return std::unexpected(std::move(answer.error()));
  return answer_rev(*answer);
}

void run_phrase_step(SyncPass& pass, SettingsStore& store) {
  if (!pass.health.phrases || !pass.settings || !pass.settings->sync_phrases || !step_asked(pass)) return;
  SyncState& state = pass.state;

  const ApiResult pulled = get_json(pass.client, phrase_pull_path(state.phrases_rev));
  if (!pulled) {
    warn(pass.log, kPhraseSyncFailed, net_error_text(pulled.error()));
    return;
  }
  const std::vector<JsonValue>* items = answer_items(*pulled);
  const std::vector<RemotePhrase> records = items ? read_remote_phrases(*items) : std::vector<RemotePhrase>{};

  // The copy only decides whether anything changes; the merge is applied again to phrases.tsv as
  // read under its lock, so that an edit another writer made since the copy is not overwritten.
  PhraseTable merged = copy_of(current_phrases(store));
  if (merge_remote_phrases(merged, records) > 0) {
    auto written = update_phrases_and_notify(store, [&](PhraseTable& fresh) { merge_remote_phrases(fresh, records); });
    if (!written) {
      // The list lacks what was pulled: taking the pull into the synced state now would make the
      // next push send deletions and reverts of those phrases. The same pull comes again instead.
      warn(pass.log, kPulledPhrasesNotSaved, written.error());
      return;
    }
  }

  // In answer order, so a later record of an id overrides an earlier one whatever their revs.
  for (const RemotePhrase& record : records) {
    if (record.deleted) {
      state.phrases_synced.erase(record.id);
    } else {
      state.phrases_synced[record.id] = PhraseSnapshot{record.text, record.shortcut, record.sort_order, record.pinned};
    }
  }
  state.phrases_rev = answer_rev(*pulled);

  const PhraseTable local = copy_of(current_phrases(store));
  std::vector<JsonValue> changes = phrase_change_items(local, state.phrases_synced);
  if (!changes.empty()) {
    auto rev = push_phrase_changes(pass.client, std::move(changes));
    if (!rev) {
      warn(pass.log, kPhraseSyncFailed, net_error_text(rev.error()));
      return;
    }
    state.phrases_rev = *rev;
    std::map<std::string, PhraseSnapshot> synced;
    for (const auto& [id, phrase] : local) synced.emplace(id, snapshot_of(phrase));
    state.phrases_synced = std::move(synced);
  }
  pass.write_state();
}

}  // namespace tavn
