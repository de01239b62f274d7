// SPDX-License-Identifier: Apache-2.0
#include "dirs/data_folders.h"

#include <fmt/format.h>

#include <string_view>

#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "log/service_log.h"

namespace tavn {
namespace {

constexpr std::string_view kFolderFailedLine = "创建目录失败 {}：{}";
constexpr unsigned kPrivateFolder = 0700;

}  // namespace

void make_data_folders(const std::filesystem::path& data) {
  for (const std::filesystem::path& folder : {data, data / "packs", data / "logs"}) {
    if (auto made = create_dirs(folder, kPrivateFolder); !made) {
      write_log_line(LogLevel::Warn, fmt::format(fmt::runtime(kFolderFailedLine), folder.string(), os_text(made.error())));
    }
  }
}

void direct_log_to_data_root(const std::filesystem::path& data) {
  const std::filesystem::path log_file = data / "logs" / "service.log";
  (void)create_dirs(log_file.parent_path(), kPrivateFolder);
  set_log_file_path(log_file);
}

}  // namespace tavn
