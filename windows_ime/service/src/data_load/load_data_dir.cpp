// SPDX-License-Identifier: Apache-2.0
#include "data_load/load_data_dir.h"

#include <fmt/format.h>

#include <variant>

#include "account/account_file.h"
#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "dirs/install_dirs.h"
#include "ime_core/base/utf8.h"
#include "net_records/clipboard_history.h"
#include "phrase/phrase_file.h"
#include "platform/file_stamp.h"
#include "quirks/quirks.h"

namespace tavn {

namespace {

// settings.json as start-up reads it: under its lock when that comes in time, defaults with a WARN
// for what cannot be read.
LoadedSettings read_start_settings(const std::filesystem::path& path, LogSink& log, std::chrono::milliseconds wait) {
  FileTransactionOutcome outcome = lock_file_transaction_within(path, wait);
  if (auto* text = std::get_if<std::string>(&outcome)) {
    log.write(LogLevel::Warn, *text);
    return {};
  }
  if (std::holds_alternative<FileTransactionBusy>(outcome)) log.write(LogLevel::Warn, settings_lock_given_up_text(wait));
  auto loaded = load_settings(path, false, log);
  if (!loaded) {
    log.write(LogLevel::Warn, loaded.error());
    return {};
  }
  return std::move(*loaded);
}

std::optional<CachedConfig> read_cached_config(const std::filesystem::path& path) {
  std::optional<std::string> text = read_data_file_or_none(path);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  auto cached = parse_cached_config_text(*text);
  if (!cached || cached->config.schema != 1) return std::nullopt;
  return std::move(*cached);
}

}  // namespace

std::filesystem::path client_config_path(const DataPaths& paths) {
  return paths.settings.parent_path() / kClientConfigFileName;
}

std::string settings_lock_given_up_text(std::chrono::milliseconds waited) {
  return fmt::format("设置文件锁 {} 毫秒内未释放，不加锁读取设置", waited.count());
}

std::shared_ptr<SettingsStore> load_data_dir(const DataPaths& paths, LogSink& log, const DataLoadOptions& options) {
  LoadedSettings settings = read_start_settings(paths.settings, log, options.settings_lock_wait);
  PhraseTable phrases = read_phrases_file(paths.phrases, log);
  QuirkTable quirks = build_quirk_table(paths.quirks, log);

  const std::size_t clip_limit = clip_capacity(settings.settings.clipboard_limit);
  ClipboardHistory clipboard;
  clipboard.limit = clip_limit;
  if (settings.settings.clipboard_enabled) {
    clipboard = read_clipboard_history(paths.clipboard, clip_limit, unix_seconds(options.clock()));
  }

  std::optional<AccountRecord> account = load_account(paths.account);
  set_offline_mode_switch(settings.settings.offline_mode);
  const FileStamp phrases_stamp = file_stamp(paths.phrases);
  const FileStamp quirks_stamp = file_stamp(paths.quirks);
  const FileStamp account_stamp = file_stamp(paths.account);
  std::optional<CachedConfig> cached_config = read_cached_config(client_config_path(paths));

  auto store = std::make_shared<SettingsStore>(paths, std::move(settings), log);
  store->phrases.replace(std::move(phrases));
  store->quirks.replace(std::move(quirks));
  **store->clipboard.lock() = std::move(clipboard);
  **store->client_config.write() = std::move(cached_config);
  **store->account.record.write() = std::move(account);
  {
    auto watch = store->watch.lock();
    (*watch)->phrases = phrases_stamp;
    (*watch)->quirks = quirks_stamp;
    (*watch)->account = account_stamp;
  }
  return store;
}

std::shared_ptr<SettingsStore> load_data_files(LogSink& log) {
  const DataPaths paths{resolve_data_root() / "settings.json", resolve_data_root() / "phrases.tsv",
                        resolve_data_root() / "quirks.json", resolve_data_root() / "clipboard.json",
                        resolve_data_root() / "account.bin"};
  return load_data_dir(paths, log);
}

}  // namespace tavn
