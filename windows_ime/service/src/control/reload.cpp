// SPDX-License-Identifier: Apache-2.0
#include "control/control_handlers.h"

#include <algorithm>
#include <chrono>

#include "data_files/wall_clock.h"
#include "net_records/clipboard_file_sync.h"
#include "phrase/phrase_file.h"
#include "platform/file_stamp.h"
#include "quirks/quirks.h"
#include "store/account_refresh.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"

namespace tavn {

namespace {

// Brings the in-memory store up to date with the files on disk, one reload at a time. The settings
// file and the clipboard history are refreshed on each call, while phrases, quirks and account are
// acted on only when their file stamp differs from the one remembered in the watch. New clipboard,
// phrase or quirk data raises change_counter.
struct ChangedFiles {
  bool phrases = false;
  bool quirks = false;
  bool account = false;
};

// Compares the files' stamps with those remembered and remembers the new ones.
std::optional<ChangedFiles> take_changed_files(SettingsStore& store) {
  // Stamped before the files are read, so a write landing in between shows up as a difference on
  // the next call and costs one more read instead of being missed.
  const FileStamp phrases = file_stamp(store.phrases_path);
  const FileStamp quirks = file_stamp(store.quirks_path);
  const FileStamp account = file_stamp(store.account_path);
  auto watch = store.watch.lock();
  if (!watch) return std::nullopt;
  ChangedFiles changed{(*watch)->phrases != phrases, (*watch)->quirks != quirks, (*watch)->account != account};
  (*watch)->phrases = phrases;
  (*watch)->quirks = quirks;
  (*watch)->account = account;
  return changed;
}

// clipboard.json changed by the settings program (a clip deleted, the history cleared).
bool refresh_clipboard(SettingsStore& store) {
  auto history = store.clipboard.lock();
  if (!history) return false;
  // A clock set before 1970 counts as 0.
  const std::int64_t now = std::max<std::int64_t>(unix_seconds(std::chrono::system_clock::now()), 0);
  return refresh_clipboard_history(**history, store.clipboard_path, now);
}

}  // namespace

void reload_settings(SettingsStore& store) {
  auto reloading = store.reload_mutex.lock();
  if (!reloading) return;
  (void)reload_settings_file(store);
  if (refresh_clipboard(store)) store.change_counter.fetch_add(1);
  const std::optional<ChangedFiles> changed = take_changed_files(store);
  if (!changed) return;
  if (changed->phrases) {
    // The new list is in place and the counter raised before the waiters are woken.
    store.phrases.replace(read_phrases_file(store.phrases_path, store.log));
    store.change_counter.fetch_add(1);
    notify_store_waiters(store.phrases.notifier);
    request_phrase_sync(store);
  }
  if (changed->quirks) {
    store.quirks.replace(build_quirk_table(store.quirks_path, store.log));
    store.change_counter.fetch_add(1);
  }
  if (changed->account) refresh_account_state(store);
}

}  // namespace tavn
