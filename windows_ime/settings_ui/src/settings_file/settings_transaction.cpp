// SPDX-License-Identifier: Apache-2.0
#include "settings_file/settings_transaction.h"

#include <utility>

#include "data_files/file_transaction.h"
#include "log/service_log.h"
#include "settings/settings_edit.h"

namespace tavn::settings_file {

namespace {

ServiceLogSink process_sink;

}  // namespace

Settings default_settings() { return Settings{}; }

Settings read_settings_locked(const std::filesystem::path& path, LogSink& log) {
  Result<LoadedSettings> loaded = [&]() -> Result<LoadedSettings> {
    auto lock = take_file_transaction_lock(path, false);
    if (!lock) return std::unexpected(std::move(lock.error()));
    return load_settings(path, false, log);
  }();
  if (!loaded) {
    log.write(LogLevel::Warn, loaded.error());
    return default_settings();
  }
  return std::move(loaded->settings);
}

Settings read_settings_locked(const std::filesystem::path& path) { return read_settings_locked(path, process_sink); }

Result<LoadedSettings> save_settings_transaction(const std::filesystem::path& path, const Settings& base,
                                                 const Settings& edited, LogSink& log) {
  auto lock = take_file_transaction_lock(path, false);
  if (!lock) return std::unexpected(std::move(lock.error()));
  // Strict: a file that is not a settings record must not be replaced by one built from defaults.
  auto current = load_settings(path, true, log);
  if (!current) return std::unexpected(std::move(current.error()));
  Settings record = current->settings;
  apply_changed_keys(record, base, edited);
  keep_own_writer_keys(record, current->settings);
  return write_settings_file(path, record);
}

Result<LoadedSettings> save_settings_transaction(const std::filesystem::path& path, const Settings& base,
                                                 const Settings& edited) {
  return save_settings_transaction(path, base, edited, process_sink);
}

}  // namespace tavn::settings_file
