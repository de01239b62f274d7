// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the file watch compares to tell whether a data file changed since the service last read or
// wrote it. The inode is part of it: a file replaced by a rename within the clock's resolution
// still shows as changed.
#include <cstdint>
#include <filesystem>

namespace tavn {

struct FileStamp {
  bool present = false;
  std::int64_t modified_ns = 0;  // last modification, ns since 1970 UTC
  std::uint64_t size = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at path, links followed; not present when its metadata cannot be read.
FileStamp file_stamp(const std::filesystem::path& path);

}  // namespace tavn
