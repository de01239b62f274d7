// SPDX-License-Identifier: Apache-2.0
#include "platform/user_fonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

namespace {

// Finds the user's font folder, lists or creates it, copies fonts into it and has fontconfig read
// its folders again. A copy goes through a temporary file in the target folder and takes its final
// name only after its bytes are flushed and the file is closed without error. Environment
// variables that are set but empty count as unset, so an empty value never yields a path at the
// root.
std::optional<std::string> non_empty_environment(std::string_view name) {
  std::optional<std::string> value = environment_value(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// Every byte of data written, a short write continued.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// The bytes of the open source into the open target; the errno of the first failure, else 0.
int copy_bytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    // The errno still belongs to the failed write, as write_all returns straight after it.
    if (!write_all(to, buffer, static_cast<std::size_t>(got))) return errno;
  }
}

}  // namespace

std::filesystem::path user_font_folder() {
  if (auto data_home = non_empty_environment("XDG_DATA_HOME")) return std::filesystem::path(*data_home) / "fonts";
  if (auto home = non_empty_environment("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "fonts";
  return std::filesystem::path(".") / "fonts";
}

std::expected<std::vector<std::string>, std::string> folder_entry_names(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::unexpected(os_text(error.value()));
  std::vector<std::string> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // An entry the system could not list is passed over, as the ones before it are kept.
  return names;
}

std::expected<void, std::string> make_font_folder(const std::filesystem::path& folder) {
  if (auto made = create_dirs(folder, 0755); !made) return std::unexpected(os_text(made.error()));
  return {};
}

std::expected<FontCopy, std::string> copy_font_file(const std::filesystem::path& from,
                                                    const std::filesystem::path& folder, const std::string& name) {
  // O_NOFOLLOW refuses a link as the last component; fstat then refuses folders, pipes and devices.
  UniqueFd source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  // A source that is missing or may not be read is skipped as well, not reported as an error.
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer before fstat can refuse it.
  if (!source) return FontCopy::Skipped;
  struct stat info {};
  if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FontCopy::Skipped;

  const std::filesystem::path target = folder / name;
  // It lies beside the target because rename replaces a file in one step only within one file
  // system. For A.ttf and process 412 the name is .A.ttf.tavn-412; O_TRUNC below empties a
  // leftover of the same name.
  const std::filesystem::path temporary = folder / ("." + name + ".tavn-" + std::to_string(::getpid()));
  UniqueFd sink(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!sink) return std::unexpected(os_text(errno));
  int error = copy_bytes(source.get(), sink.get());
  // Flushed before the rename, so that after a crash the final name does not stand for data that
  // never reached the disk.
  if (error == 0 && ::fsync(sink.get()) != 0) error = errno;
  // Close can report a late write error, so it is checked; release gives up ownership first, which
  // prevents a second close by the destructor. An earlier error is kept as the reason.
  if (::close(sink.release()) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return std::unexpected(os_text(error));
  }
  return FontCopy::Copied;
}

void reload_font_configuration() { (void)FcInitReinitialize(); }

}  // namespace tavn::settings_platform
