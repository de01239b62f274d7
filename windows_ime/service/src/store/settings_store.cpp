// SPDX-License-Identifier: Apache-2.0
#include "store/settings_store.h"

#include <system_error>
#include <utility>

#include "data_files/file_transaction.h"
#include "net_records/clipboard_file_sync.h"
#include "settings/settings_edit.h"

namespace tavn {

namespace {

std::atomic<std::uint64_t> next_store_id{1};
std::atomic<bool> offline_switch{false};

// The snapshot a thread took last, owned through a count of its own: readers on many threads then
// never move one shared counter, only the serial they all read.
struct SnapshotCache {
  std::uint64_t store = 0;
  std::uint64_t serial = 0;
  std::shared_ptr<const Settings> held;
};
thread_local SnapshotCache snapshot_cache;

void trim_clipboard(SettingsStore& store, const Settings& settings) {
  auto history = store.clipboard.lock();
  if (!history) return;
  (*history)->limit = clip_capacity(settings.clipboard_limit);
  if (!settings.clipboard_enabled) {
    // Under the file's lock, so that a delete the settings program is writing cannot bring the
    // history back after it.
    ClipboardFileChange file(**history, store.clipboard_path, 0);
    (*history)->items.clear();
    (void)file.remove(**history);
    return;
  }
  trim_clip_history(**history);
}

void wake_sync_worker(SettingsStore& store) {
  auto registered = store.sync_signal.read();
  if (!registered || !**registered) return;
  signal_sync_worker(***registered);
}

}  // namespace

Result<LockedSettingsRead> lock_and_read(SettingsStore& store) {
  auto lock = take_file_transaction_lock(store.settings_path, false);
  if (!lock) return std::unexpected(std::move(lock.error()));
  auto loaded = load_settings(store.settings_path, true, store.log);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return LockedSettingsRead{std::move(*lock), std::move(*loaded)};
}

void install_snapshot(SettingsStore& store, const Settings& settings) {
  std::shared_ptr<const Settings> next = std::make_shared<const Settings>(settings);
  {
    std::lock_guard lock(store.snapshot_mutex_);
    store.snapshot_.swap(next);
    store.snapshot_serial_.fetch_add(1, std::memory_order_release);
  }
  // next holds the old record now: dropped outside the lock.
}

DataPaths data_paths_in(const std::filesystem::path& folder) {
  return DataPaths{folder / "settings.json", folder / "phrases.tsv", folder / "quirks.json", folder / "clipboard.json",
                   folder / "account.bin"};
}

SettingsStore::SettingsStore(const DataPaths& paths, LoadedSettings initial, LogSink& log_in)
    : settings_path(paths.settings),
      phrases_path(paths.phrases),
      quirks_path(paths.quirks),
      clipboard_path(paths.clipboard),
      account_path(paths.account),
      log(log_in),
      id_(next_store_id.fetch_add(1)) {
  snapshot_ = std::make_shared<const Settings>(std::move(initial.settings));
  if (auto watch_state = watch.lock()) (*watch_state)->fingerprint = initial.fingerprint;
}

bool offline_mode_switch() { return offline_switch.load(std::memory_order_relaxed); }
void set_offline_mode_switch(bool on) { offline_switch.store(on, std::memory_order_relaxed); }

std::shared_ptr<const Settings> current_settings(const SettingsStore& store) {
  SnapshotCache& cache = snapshot_cache;
  if (cache.store == store.id_ && cache.serial == store.snapshot_serial_.load(std::memory_order_acquire)) {
    return cache.held;
  }
  std::shared_ptr<const Settings> snapshot;
  std::uint64_t taken_serial = 0;
  {
    std::lock_guard lock(store.snapshot_mutex_);
    snapshot = store.snapshot_;
    taken_serial = store.snapshot_serial_.load(std::memory_order_relaxed);
  }
  auto owner = std::make_shared<std::shared_ptr<const Settings>>(std::move(snapshot));
  cache.held = std::shared_ptr<const Settings>(owner, owner->get());
  cache.store = store.id_;
  cache.serial = taken_serial;
  return cache.held;
}

void request_phrase_sync(SettingsStore& store) {
  auto registered = store.sync_signal.read();
  if (!registered || !**registered) return;
  request_phrase_sync(***registered);
}

std::shared_ptr<const ClientConfig> current_client_config(SettingsStore& store) {
  const std::string api_base = current_settings(store)->api_base_url;
  auto cached = store.client_config.read();
  if (!cached || !**cached || (**cached)->api_base != api_base) return std::make_shared<const ClientConfig>(ClientConfig{1, 0});
  return std::make_shared<const ClientConfig>((**cached)->config);
}

Result<void> publish_settings(SettingsStore& store, const LoadedSettings& loaded) {
  const Settings& next = loaded.settings;
  const std::shared_ptr<const Settings> current = current_settings(store);
  Settings with_own_keys = settings_clone(*current);
  with_own_keys.input_language = next.input_language;
  with_own_keys.status_bar_origin = next.status_bar_origin;
  if (!settings_equal(with_own_keys, next)) {
    set_offline_mode_switch(next.offline_mode);
    install_snapshot(store, next);
    store.change_counter.fetch_add(1);
    trim_clipboard(store, next);
    wake_sync_worker(store);
  } else if (!settings_equal(*current, next)) {
    // Only the input language or the status-bar position: nobody else needs to know.
    install_snapshot(store, next);
  }
  auto watch = store.watch.lock();
  if (!watch) return fail(std::string(kSettingsFingerprintUnavailable));
  // Also when nothing changed: the reload must not take the service's own write for an outside one.
  (*watch)->fingerprint = loaded.fingerprint;
  return {};
}

Result<void> update_settings(SettingsStore& store, const SettingsChange& change) {
  auto writing = store.write_mutex.lock();
  if (!writing) return fail(std::string(kSettingsWriteLockBroken));
  Result<LoadedSettings> written;
  {
    auto read = lock_and_read(store);
    if (!read) return std::unexpected(std::move(read.error()));
    Settings record = settings_clone(read->loaded.settings);
    if (change) change(record);
    keep_own_writer_keys(record, read->loaded.settings);
    written = write_settings_file(store.settings_path, record);
  }
  if (!written) return std::unexpected(std::move(written.error()));
  return publish_settings(store, *written);
}

Result<void> update_settings(SettingsStore& store, const Settings& base, const Settings& record) {
  return update_settings(store, [&](Settings& fresh) { apply_changed_keys(fresh, base, record); });
}

Result<void> save_status_bar_origin(SettingsStore& store, std::int32_t x, std::int32_t y) {
  auto writing = store.write_mutex.lock();
  if (!writing) return fail(std::string(kSettingsWriteLockBroken));
  Result<LoadedSettings> outcome;
  {
    auto read = lock_and_read(store);
    if (!read) return std::unexpected(std::move(read.error()));
    const StatusBarPosition position{x, y};
    if (read->loaded.settings.status_bar_origin == position) {
      outcome = std::move(read->loaded);
    } else {
      Settings record = std::move(read->loaded.settings);
      record.status_bar_origin = position;
      outcome = write_settings_file(store.settings_path, record);
    }
  }
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return publish_settings(store, *outcome);
}

Result<LoadedSettings> reread_settings_locked(const std::filesystem::path& path, bool fail_on_parse_error,
                                              LogSink& log) {
  auto lock = take_file_transaction_lock(path, false);
  if (!lock) return std::unexpected(std::move(lock.error()));
  return load_settings(path, fail_on_parse_error, log);
}

SettingsReload reload_settings_file(SettingsStore& store) {
  std::expected<LoadedSettings, SettingsReadFault> read = [&]() -> std::expected<LoadedSettings, SettingsReadFault> {
    FileTransactionOutcome outcome = lock_file_transaction(store.settings_path, false);
    if (auto* text = std::get_if<std::string>(&outcome)) return std::unexpected(SettingsReadFault{*text, {}});
    if (std::holds_alternative<FileTransactionBusy>(outcome)) {
      return std::unexpected(SettingsReadFault{std::string(kFileTransactionBusyText), {}});
    }
    return load_settings_detailed(store.settings_path, true, store.log);
  }();
  {
    auto watch = store.watch.lock();
    if (!watch) return SettingsReload::Failed;
    if (!read) {
      // The lock or the read failed: nothing was seen, so nothing is remembered either.
      if (!read.error().content_fingerprint) return SettingsReload::Failed;
      if ((*watch)->fingerprint == read.error().content_fingerprint) return SettingsReload::Unchanged;
      (*watch)->fingerprint = read.error().content_fingerprint;
    } else if ((*watch)->fingerprint == read->fingerprint) {
      return SettingsReload::Unchanged;
    }
  }
  if (!read) {
    store.log.write(LogLevel::Warn, read.error().text);
    return SettingsReload::Refused;
  }
  store.log.write(LogLevel::Info, kSettingsChangedReloaded);
  if (auto published = publish_settings(store, *read); !published) {
    store.log.write(LogLevel::Warn, published.error());
    return SettingsReload::Failed;
  }
  return SettingsReload::Published;
}

}  // namespace tavn
