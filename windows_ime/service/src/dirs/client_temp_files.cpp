// SPDX-License-Identifier: Apache-2.0
#include "dirs/client_temp_files.h"

#include <system_error>

#include "dirs/install_dirs.h"

namespace tavn {

namespace fs = std::filesystem;

fs::path client_temp_dir() { return resolve_data_root() / "tmp"; }

bool is_client_temp_file(const fs::path& path, const fs::path& tmp_dir) {
  std::error_code error;
  // symlink_status: a link placed in tmp must not lead the deletion anywhere else.
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return false;
  const fs::path folder = fs::canonical(absolute.parent_path(), error);
  if (error) return false;
  const fs::path tmp = fs::canonical(tmp_dir, error);
  if (error) return false;
  return folder == tmp;
}

void delete_client_temp_file(const fs::path& path, const fs::path& tmp_dir) {
  if (!is_client_temp_file(path, tmp_dir)) return;
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace tavn
