#include "phrase/phrase_store.h"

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

}  // namespace tavn
