#include "ime_core/platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "ime_core/platform/os_text.h"

namespace tavn {

std::optional<FileInfo> path_info(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileInfo{S_ISREG(st.st_mode), static_cast<std::uint64_t>(st.st_size)};
}

Result<void> create_dir(const std::filesystem::path& path, unsigned permissions) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(permissions)) != 0) return fail(os_text(errno));
  return {};
}

std::expected<void, int> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return std::unexpected(errno);
  return {};
}

Result<std::filesystem::path> create_unique_dir(const std::filesystem::path& parent, std::string_view prefix) {
  std::string pattern = (parent / prefix).string();
  pattern += "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return fail(os_text(errno));
  return std::filesystem::path(std::move(pattern));
}

}  // namespace tavn
