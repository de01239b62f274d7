#include "ime_core/platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <expected>
#include <string>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

std::unexpected<std::string> os_error(int error) { return fail(os_text(error)); }

std::filesystem::path folder_of(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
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

Result<void> flush_folder(const std::filesystem::path& folder) {
  int error = sync_path(folder);
  // Some file systems cannot sync a folder at all; the rename itself has still happened.
  if (error == 0 || error == EINVAL) return {};
  return os_error(error);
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
  if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno);
  std::filesystem::path to_folder = folder_of(to);
  if (auto flushed = flush_folder(to_folder); !flushed) return flushed;
  // A move between folders changes both.
  std::filesystem::path from_folder = folder_of(from);
  if (from_folder != to_folder) return flush_folder(from_folder);
  return {};
}

Result<void> write_file_atomically(const std::filesystem::path& path, ByteSpan bytes, mode_t mode) {
  Result<std::string> suffix = random_hex_name(8);
  if (!suffix) return std::unexpected(std::move(suffix.error()));
  // Cut a long name so ".<name>.<suffix>.tmp" still fits the 255-byte name limit.
  std::string temp_name = path.filename().string().substr(0, 200);
  temp_name.insert(0, 1, '.');
  temp_name += '.';
  temp_name += *suffix;
  temp_name += ".tmp";
  std::filesystem::path temp = path.parent_path() / temp_name;

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return os_error(errno);
  Result<void> done = write_all(fd, bytes);
  if (done) done = flush_file(fd);
  if (::close(fd) != 0 && done) done = os_error(errno);
  if (done) {
    if (::rename(temp.c_str(), path.c_str()) == 0) return flush_folder(folder_of(path));
    done = os_error(errno);
  }
  ::unlink(temp.c_str());
  return done;
}

}  // namespace tavn
