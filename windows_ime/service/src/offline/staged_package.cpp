// SPDX-License-Identifier: Apache-2.0
#include "offline/staged_package.h"

#include <system_error>
#include <vector>

#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace fs = std::filesystem;

namespace {

std::unexpected<std::string> os_failure(const std::error_code& error) { return fail(os_text(error.value())); }

// The regular files below staging, relative to it. The unpacker makes nothing else there.
Result<std::vector<fs::path>> staged_files(const fs::path& staging) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && !it->is_symlink(error)) files.push_back(it->path().lexically_relative(staging));
  }
  if (error) return os_failure(error);
  return files;
}

Result<void> move_staged_files(const fs::path& staging, const fs::path& pkg, bool replace_data) {
  std::error_code error;
  if (replace_data) {
    fs::remove_all(pkg / "data", error);
    if (error) return os_failure(error);
  }
  auto files = staged_files(staging);
  if (!files) return std::unexpected(files.error());
  for (const fs::path& file : *files) {
    const fs::path target = pkg / file;
    if (auto made = create_dirs(target.parent_path(), 0700); !made) return fail(os_text(made.error()));
    // One rename per file: a reader of the package sees the old file or the new one, never a part.
    fs::rename(staging / file, target, error);
    if (error) return os_failure(error);
  }
  return {};
}

}  // namespace

Result<void> recreate_staging_folder(const fs::path& staging) {
  std::error_code error;
  fs::remove_all(staging, error);
  if (error) return os_failure(error);
  return create_dir(staging, 0700);
}

void discard_staging_folder(const fs::path& staging) {
  std::error_code ignored;
  fs::remove_all(staging, ignored);
}

Result<void> commit_staged_package(const fs::path& staging, const fs::path& pkg, bool replace_data) {
  auto moved = move_staged_files(staging, pkg, replace_data);
  discard_staging_folder(staging);
  return moved;
}

}  // namespace tavn
