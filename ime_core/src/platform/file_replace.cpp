// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <expected>
#include <string>

#include "ime_core/base/staging_names.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"

namespace tavn {
namespace {

// Replaces files whole and makes the change last through a crash. write_file_atomically_or_errno
// writes a temporary beside the target, syncs it, renames it over the target and syncs the folder.
// The order matters: a rename that reached the disk before the data could leave a partial file.
// replace_file renames a finished file and syncs the folders but not the data, which is what
// flush_file is for. atomic_write_temporary_writer reads the writer's pid back out of a
// temporary's name, so the two must agree on its form.
std::unexpected<std::string> os_error(int error) { return fail(os_text(error)); }

std::filesystem::path folder_of(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  // A bare name such as "a.txt" has an empty parent, which open would refuse; "." is the same
  // folder.
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// 0 or the errno of fsync.
int sync_fd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int sync_path(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = sync_fd(fd);
  ::close(fd);
  return error;
}

// 0 or the errno of syncing a folder. Some file systems cannot sync a folder at all; a rename
// made in it has still happened.
int sync_folder(const std::filesystem::path& folder) {
  int error = sync_path(folder);
  return error == EINVAL ? 0 : error;
}

Result<void> flush_folder(const std::filesystem::path& folder) {
  if (int error = sync_folder(folder); error != 0) return os_error(error);
  return {};
}

}  // namespace

Result<void> flush_file(int fd) {
  if (int error = sync_fd(fd); error != 0) return os_error(error);
  return {};
}

Result<void> flush_file(const std::filesystem::path& path) {
  if (int error = sync_path(path); error != 0) return os_error(error);
  return {};
}

Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The target is swapped in one step. Between two file systems rename fails with EXDEV, and
  // nothing is copied instead.
  if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno);
  std::filesystem::path to_folder = folder_of(to);
  // A failure from here on means the rename has happened but may not be on disk yet.
  if (auto flushed = flush_folder(to_folder); !flushed) return flushed;
  // A move between folders changes both.
  std::filesystem::path from_folder = folder_of(from);
  if (from_folder != to_folder) return flush_folder(from_folder);
  return {};
}

std::optional<std::int64_t> atomic_write_temporary_writer(std::string_view name) {
  // ".", the target's name, ".", the pid, ".", the suffix, ".tmp"; the suffix holds no dot.
  constexpr std::string_view kTail = ".tmp";
  if (!name.starts_with('.') || !name.ends_with(kTail)) return std::nullopt;
  // ".dict.bin.412.9f.tmp" gives "dict.bin.412.9f". For ".tmp" alone the length wraps round to
  // npos, the body is "tmp", and the missing dot rejects it below.
  std::string_view body = name.substr(1, name.size() - 1 - kTail.size());
  const std::size_t suffix_dot = body.rfind('.');
  if (suffix_dot == std::string_view::npos || suffix_dot + 1 == body.size()) return std::nullopt;
  body = body.substr(0, suffix_dot);
  // Searching from the end lets the target's own name hold dots: "dict.bin.412" gives "412".
  const std::size_t pid_dot = body.rfind('.');
  if (pid_dot == std::string_view::npos || pid_dot == 0) return std::nullopt;
  return staging_pid(body.substr(pid_dot + 1));
}

Result<void> write_file_atomically(const std::filesystem::path& path, ByteSpan bytes, mode_t mode) {
  auto written = write_file_atomically_or_errno(path, bytes, mode);
  if (!written) return os_error(written.error());
  return {};
}

std::expected<void, int> write_file_atomically_or_errno(const std::filesystem::path& path, ByteSpan bytes,
                                                        mode_t mode, const TempSuffixSource& next_suffix) {
  const auto random_suffix = []() -> std::expected<std::string, int> {
    std::uint8_t raw[8];
    if (auto filled = fill_random_bytes(raw); !filled) return std::unexpected(filled.error());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : raw) {
      hex += kHex[b >> 4];
      hex += kHex[b & 15];
    }
    return hex;
  };
  // Cut a long name so ".<name>.<pid>.<suffix>.tmp" still fits the 255-byte name limit. The pid
  // tells a later start whose temporary a leftover is.
  const std::string stem =
      "." + path.filename().string().substr(0, 200) + "." + std::to_string(current_process_id()) + ".";
  std::filesystem::path temp;
  int fd = -1;
  // O_EXCL refuses a name already taken, so the loop ends only with a file this call has made.
  // EEXIST draws another suffix, so next_suffix has to come up with a free name in time.
  while (fd < 0) {
    auto suffix = next_suffix ? next_suffix() : random_suffix();
    if (!suffix) return std::unexpected(suffix.error());
    temp = path.parent_path() / (stem + *suffix + ".tmp");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST && errno != EINTR) return std::unexpected(errno);
  }
  int error = 0;
  if (auto done = write_all_or_errno(fd, bytes); !done) error = done.error();
  if (error == 0) error = sync_fd(fd);
  // close can report a write error that came late; an earlier error is kept, being the cause.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    if (::rename(temp.c_str(), path.c_str()) == 0) {
      // The target already holds the new bytes here and the temporary's name is gone, so a failed
      // sync returns without the unlink below.
      if (int synced = sync_folder(folder_of(path)); synced != 0) return std::unexpected(synced);
      return {};
    }
    // Saved before unlink, which may change errno.
    error = errno;
  }
  ::unlink(temp.c_str());
  return std::unexpected(error);
}

}  // namespace tavn
