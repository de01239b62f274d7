// SPDX-License-Identifier: Apache-2.0
#include "flow/updater_settings.h"

#include <system_error>
#include <variant>

#include "data_files/file_transaction.h"
#include "settings/settings_file.h"

namespace tavn::updater {

namespace {
constexpr std::string_view kSettingsFileName = "settings.json";
}

UpdaterSettings read_updater_settings(const std::filesystem::path& data_root, LogSink& log) {
  std::error_code made;
  std::filesystem::create_directories(data_root, made);
  if (made) {
    log.write(LogLevel::Warn, "创建数据目录失败：" + made.message());
    return {};
  }
  const std::filesystem::path path = data_root / kSettingsFileName;
  FileTransactionOutcome lock = lock_file_transaction(path, false);
  if (const auto* failure = std::get_if<std::string>(&lock)) {
    log.write(LogLevel::Warn, *failure);
    return {};
  }
  Result<LoadedSettings> loaded = load_settings(path, false, log);
  if (!loaded) {
    log.write(LogLevel::Warn, loaded.error());
    return {};
  }
  return UpdaterSettings{loaded->settings.offline_mode, loaded->settings.api_base_url};
}

}  // namespace tavn::updater
