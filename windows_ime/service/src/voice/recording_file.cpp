#include "voice/recording_file.h"

#include <system_error>

namespace tavn {

namespace fs = std::filesystem;

bool deletable_recording(const fs::path& path, const fs::path& tmp_dir) {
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

void delete_read_recording(const fs::path& path, const fs::path& tmp_dir) {
  if (!deletable_recording(path, tmp_dir)) return;
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace tavn
