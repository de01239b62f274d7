// SPDX-License-Identifier: Apache-2.0
#include "pack_install/overlay_dirs.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

bool metadata_readable(const std::filesystem::path& path) { return path_info(path).has_value(); }

}  // namespace

std::filesystem::path overlays_dir(const std::filesystem::path& installed_root, std::string_view lang) {
  return installed_root / ".overlays" / lang;
}

Result<void> migrate_overlays_dir(const std::filesystem::path& installed_root, std::string_view lang) {
  const auto legacy = installed_root / lang / "overlays";
  const auto target = overlays_dir(installed_root, lang);
  const auto parent = target.parent_path();
  if (!metadata_readable(legacy)) return {};
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) return fail(fmt::format("创建云词库目录失败：{}", ec.message()));
  if (metadata_readable(target)) return fail("云词库目录冲突，原数据已保留");
  if (std::rename(legacy.c_str(), target.c_str()) != 0) {
    const int error = errno;
    if (metadata_readable(legacy)) return fail(fmt::format("迁移云词库失败：{}", os_text(error)));
  }
  return {};
}

}  // namespace tavn
