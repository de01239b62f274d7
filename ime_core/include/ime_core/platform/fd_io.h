// SPDX-License-Identifier: Apache-2.0
#pragma once
// Opening files and moving bytes through their descriptors. Interrupted calls are resumed, so no
// caller sees EINTR. Failures are the OS text (os_text), except where a caller must tell errno
// values apart to decide what to do next.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn {

enum class FileAccess { Read, Write, ReadWrite };

enum class FileCreation {
  OpenExisting,      // the file must already be there
  CreateOrTruncate,  // made when missing, emptied when present
  CreateNew,         // made by this call; an existing name is refused with EEXIST
  OpenOrCreate,      // made when missing, kept as it is when present
};

struct FileOpen {
  FileAccess access = FileAccess::Read;
  FileCreation creation = FileCreation::OpenExisting;
  unsigned permissions = 0644;  // of a file the call makes, less the umask
  bool follow_links = true;     // false: a final symbolic link is refused with ELOOP
  bool non_blocking = false;    // a FIFO or device cannot hold the open up
  bool append = false;          // every write goes to the end of the file, also when others write too
};

// Opens path close-on-exec. The error is the errno, so callers can treat ENOENT or EEXIST apart.
std::expected<UniqueFd, int> open_file(const std::filesystem::path& path, const FileOpen& how = {});

// Closes the file and reports a failed close, which is where some file systems report a write
// that did not make it.
Result<void> close_file(UniqueFd file);

// Writes all of bytes, resuming after short writes.
Result<void> write_all(int fd, ByteSpan bytes);
// write_all with the errno as the error (EIO for a write that takes nothing).
std::expected<void, int> write_all_or_errno(int fd, ByteSpan bytes);

// One read into out: how many bytes came, 0 at the end of the file.
Result<std::size_t> read_some(int fd, std::span<std::uint8_t> out);
// read_some with the errno as the error.
std::expected<std::size_t, int> read_some_or_errno(int fd, std::span<std::uint8_t> out);

// Reads until out is full or the file ends: how many bytes came, fewer than out.size() only when
// the file ended first.
Result<std::size_t> read_full(int fd, std::span<std::uint8_t> out);

// Moves the file position to offset bytes from the start.
Result<void> seek_to(int fd, std::uint64_t offset);

// What stands at a name: a link is only seen where links are not followed.
enum class FileKind { Regular, Directory, Symlink, Other };

struct FileInfo {
  bool regular = false;  // a regular file: not a folder, device, FIFO or socket
  std::uint64_t size = 0;
  FileKind kind = FileKind::Other;
};

// What the OS knows of an open file.
Result<FileInfo> file_info(int fd);

// What the OS knows of the name itself, a final symbolic link not followed; nullopt when nothing
// is there. The error is the errno.
std::expected<std::optional<FileInfo>, int> link_info(const std::filesystem::path& path);

// A second descriptor (close-on-exec) on the same open file, sharing its position; empty when the
// OS refuses one.
UniqueFd duplicate_fd(int fd);

}  // namespace tavn
