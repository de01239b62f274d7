#include "ime_core/model_storage/model_file_load.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include "ime_core/base/utf8.h"
#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/user_model/model_reader.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

std::unexpected<ModelError> os_error(int error) { return platform_error(std::system_category().message(error)); }

// The whole file, or nullopt when it does not exist.
ModelResult<std::optional<std::string>> read_whole_file(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    if (errno == ELOOP) return invalid_data("model data is not a regular file");
    return os_error(errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return os_error(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return invalid_data("model data is not a regular file");
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return os_error(error);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(bytes));
}

// Moves the file aside without replacing anything already there.
ModelResult<fs::path> move_aside(const fs::path& path, std::chrono::system_clock::time_point now) {
  for (unsigned attempt = 0;; ++attempt) {
    fs::path target = quarantine_path(path, now, attempt);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      if (auto flushed = flush_model_directory(path.parent_path().empty() ? fs::path(".") : path.parent_path());
          !flushed) {
        return std::unexpected(flushed.error());
      }
      return target;
    }
    if (errno != EEXIST || attempt >= 1000) return os_error(errno);
  }
}

}  // namespace

fs::path quarantine_path(const fs::path& model_path, std::chrono::system_clock::time_point now, unsigned attempt) {
  std::string stamp = model_timestamp_text(now);  // "YYYY-MM-DD hh:mm:ss"
  std::string compact;
  for (char c : stamp) {
    if (c >= '0' && c <= '9') compact.push_back(c);
    if (c == ' ') compact.push_back('T');
  }
  std::string name = model_path.filename().native() + ".corrupt-" + compact + "Z";
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return model_path.parent_path() / name;
}

ModelResult<LoadedModel> load_model_file(const UserModel& model_template, const ModelLogSink& log,
                                         const ModelClock& clock) {
  auto empty = [&] { return std::shared_ptr<const UserModel>(std::make_shared<UserModel>(empty_model_like(model_template))); };
  if (!model_template.attachment) return LoadedModel{empty(), std::nullopt};
  const fs::path& path = model_template.attachment->destination;
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  if (!*bytes) return LoadedModel{empty(), std::nullopt};

  std::string reason;
  if (!is_valid_utf8(**bytes)) {
    reason = "model file is not valid UTF-8";
  } else {
    auto parsed = parse_user_model(model_template, **bytes);
    if (parsed) return LoadedModel{std::move(*parsed), std::nullopt};
    if (parsed.error().kind != ModelErrorKind::InvalidData) return std::unexpected(parsed.error());
    reason = parsed.error().message;
  }
  auto moved = move_aside(path, clock());
  if (!moved) {
    if (log) log(fmt::format("user model file {} cannot be read ({}) and cannot be moved aside: {}", path.native(),
                             reason, moved.error().message));
    return std::unexpected(moved.error());
  }
  if (log) {
    log(fmt::format("user model file {} cannot be read ({}); kept as {}; starting with an empty model", path.native(),
                    reason, moved->native()));
  }
  return LoadedModel{empty(), std::move(*moved)};
}

}  // namespace tavn
