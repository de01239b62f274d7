// SPDX-License-Identifier: Apache-2.0
#include "store/phrase_store.h"

#include "platform/address_wait.h"
#include "platform/file_stamp.h"

namespace tavn {

namespace {

// The new table for readers, the change counter moved, and the file's stamp remembered so that the
// watch does not take the service's own write for an outside change. Runs under the file's lock:
// two writers of the service publish in the order they wrote, and the stamp is that of this write.
void publish_phrases(SettingsStore& store, PhraseTable table) {
  store.phrases.replace(std::move(table));
  store.change_counter.fetch_add(1);
  const FileStamp stamp = file_stamp(store.phrases_path);
  if (auto watch = store.watch.lock()) (*watch)->phrases = stamp;
}

}  // namespace

std::shared_ptr<const PhraseTable> current_phrases(const SettingsStore& store) { return store.phrases.current(); }

Result<void> save_phrases(SettingsStore& store, const PhraseTable& table) {
  return write_phrases_file(table, store.phrases_path, [&](PhraseTable written) { publish_phrases(store, std::move(written)); });
}

Result<void> update_phrases(SettingsStore& store, const PhraseChange& change) {
  return change_phrases_file(store.phrases_path, change, store.log,
                             [&](PhraseTable written) { publish_phrases(store, std::move(written)); });
}

void notify_store_waiters(StoreNotifier& notifier) {
  if (auto changed = notifier.changed.lock()) **changed = true;
  notifier.wake_counter.fetch_add(1);
  wake_by_address_all(notifier.wake_counter);
}

Result<void> load_phrase_file(SettingsStore& store, const PhraseTable& phrases) {
  if (auto saved = save_phrases(store, phrases); !saved) return saved;
  notify_store_waiters(store.phrases.notifier);
  return {};
}

Result<void> update_phrases_and_notify(SettingsStore& store, const PhraseChange& change) {
  if (auto updated = update_phrases(store, change); !updated) return updated;
  notify_store_waiters(store.phrases.notifier);
  return {};
}

}  // namespace tavn
