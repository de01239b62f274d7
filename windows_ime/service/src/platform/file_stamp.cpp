// SPDX-License-Identifier: Apache-2.0
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace tavn {

// Condenses a path's stat result into a comparable value; a failed stat yields the default stamp,
// so two unreadable paths compare equal.
FileStamp file_stamp(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  FileStamp stamp;
  stamp.present = true;
  stamp.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  return stamp;
}

}  // namespace tavn
