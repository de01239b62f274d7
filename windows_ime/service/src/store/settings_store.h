// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's one settings state: the published snapshot every thread reads, the locked
// read-modify-write through which every change reaches settings.json, the publication of what was
// written or re-read, and what a publication tells the rest of the service (offline switch,
// change counter, clipboard history, sync worker).
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "account/account_slot.h"
#include "data_files/file_transaction.h"
#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "language/language.h"
#include "log/log_sink.h"
#include "net_records/client_config.h"
#include "net_records/clipboard_history.h"
#include "net_records/sync_signal.h"
#include "phrase/phrase_snapshot.h"
#include "platform/file_stamp.h"
#include "quirks/quirks.h"
#include "settings/settings_file.h"

namespace tavn {

inline constexpr std::string_view kSettingsWriteLockBroken = "设置写入锁不可用";
inline constexpr std::string_view kSettingsFingerprintUnavailable = "设置指纹不可用";
inline constexpr std::string_view kSettingsChangedReloaded = "设置文件已变更，热载生效";

// What the file watch compares with the disk to tell an outside change from the service's own.
struct SettingsWatchState {
  // Of the settings.json bytes the service read or wrote last, broken ones too.
  std::optional<SettingsFingerprint> fingerprint;
  FileStamp phrases;
  FileStamp quirks;
  FileStamp account;
};

// The data files the store reads and writes.
struct DataPaths {
  std::filesystem::path settings;
  std::filesystem::path phrases;
  std::filesystem::path quirks;
  std::filesystem::path clipboard;
  std::filesystem::path account;
};

// The files' usual names in one data folder.
DataPaths data_paths_in(const std::filesystem::path& folder);

class SettingsStore {
 public:
  // initial: the record start-up read, published before any reader runs.
  SettingsStore(const DataPaths& paths, LoadedSettings initial, LogSink& log);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::filesystem::path settings_path;
  const std::filesystem::path phrases_path;
  const std::filesystem::path quirks_path;
  const std::filesystem::path clipboard_path;
  const std::filesystem::path account_path;
  LogSink& log;

  // Held by a service writer for its whole read-modify-write.
  PoisonMutex<std::monostate> write_mutex;
  // Held for a whole hot reload: the settings watcher and a Reload request take turns.
  PoisonMutex<std::monostate> reload_mutex;
  PoisonMutex<SettingsWatchState> watch;
  // 1 at start; moved by publications that change more than the input language and the status-bar
  // position (and by the phrase, reload and account code).
  std::atomic<std::uint64_t> change_counter{1};
  // Set at shutdown: the settings watcher returns when it next looks.
  std::atomic<bool> watcher_stop{false};
  // Set once when the service shuts down: its background workers return when they next look.
  std::atomic<bool> shutting_down{false};
  PoisonMutex<ClipboardHistory> clipboard;
  PoisonRwLock<std::shared_ptr<SyncSignal>> sync_signal;
  PoisonRwLock<std::optional<CachedConfig>> client_config;
  PublishedPhrases phrases;
  QuirkTableHolder quirks{QuirkTable{}};
  AccountState account;

 private:
  friend std::shared_ptr<const Settings> current_settings(const SettingsStore& store);
  friend void install_snapshot(SettingsStore& store, const Settings& settings);

  // Swapped whole, never changed in place. The mutex is held only to copy or swap the pointer,
  // which cannot throw, so it can never be left broken: a publication is never lost and a reader
  // never falls back to defaults. (Not std::atomic<std::shared_ptr>: g++ 12's releases its load
  // with a relaxed store, which ThreadSanitizer reports against a concurrent swap.)
  mutable std::mutex snapshot_mutex_;
  std::shared_ptr<const Settings> snapshot_;
  // Moved after every swap, so a reader can keep the snapshot it took while nothing moved.
  std::atomic<std::uint64_t> snapshot_serial_{0};
  const std::uint64_t id_;
};

// Asks the sync worker in the slot, when one runs, for a phrase exchange: the phrase list was
// loaded for a panel, reloaded or changed by the user.
void request_phrase_sync(SettingsStore& store);

// The process-wide switch that mirrors `offline_mode`; the network code refuses requests while set.
bool offline_mode_switch();
void set_offline_mode_switch(bool on);

// The current snapshot; never fails, copies nothing.
std::shared_ptr<const Settings> current_settings(const SettingsStore& store);

// The cached configuration when it was fetched from the current settings' API base (bytes
// compared as they are), else schema 1, version 0.
std::shared_ptr<const ClientConfig> current_client_config(SettingsStore& store);

// Installs a loaded record and its fingerprint, and tells the service what changed.
Result<void> publish_settings(SettingsStore& store, const LoadedSettings& loaded);

// settings.json's transaction lock, held, and the file as the strict read found it under it.
struct LockedSettingsRead {
  FileTransactionLock lock;
  LoadedSettings loaded;
};

// Waits for the lock, then reads strictly: a file that is no settings record is an error and is
// left alone. Callers hold the write mutex.
Result<LockedSettingsRead> lock_and_read(SettingsStore& store);

// A caller's change, applied to the record as freshly read under the file's lock.
using SettingsChange = std::function<void(Settings&)>;

// The locked update: change is applied to settings.json as read now, so an edit another program
// made after the caller's snapshot is kept. The input language and the status-bar position stay
// as the file has them: they have writers of their own.
Result<void> update_settings(SettingsStore& store, const SettingsChange& change);

// The same for a caller holding a whole new record: the keys in which record differs from base
// (the snapshot it was copied from) are its change.
Result<void> update_settings(SettingsStore& store, const Settings& base, const Settings& record);

// Stores where the user dragged the status bar.
Result<void> save_status_bar_origin(SettingsStore& store, std::int32_t x, std::int32_t y);

// load_settings under the file's transaction lock.
Result<LoadedSettings> reread_settings_locked(const std::filesystem::path& path, bool fail_on_parse_error,
                                              LogSink& log);

enum class SettingsReload {
  Unchanged,  // the bytes are those the service read or wrote last
  Published,  // changed from outside and published
  Refused,    // changed, but no settings record: the last good settings stay
  Failed,     // not read (lock or read failure) or not published
};

// The hot reload's settings step: a strict locked re-read, published when the bytes differ from
// those seen last. A file that does not read as settings keeps the published record and warns once
// per distinct content; nothing rewrites it.
SettingsReload reload_settings_file(SettingsStore& store);

}  // namespace tavn
