// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_storage/model_file_load.h"

#include <fmt/format.h>

#include <cerrno>

#include "ime_core/base/utf8.h"
#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/user_model/model_reader.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

std::unexpected<ModelError> os_error(int error) { return platform_error(os_text(error)); }

// The whole file, or nullopt when it does not exist.
ModelResult<std::optional<std::string>> read_whole_file(const fs::path& path) {
  // Not through a link, and never held up by a FIFO put in the file's place.
  auto file = open_file(path, {.follow_links = false, .non_blocking = true});
  if (!file) {
    if (file.error() == ENOENT) return std::optional<std::string>();
    if (file.error() == ELOOP) return invalid_data("model data is not a regular file");
    return os_error(file.error());
  }
  Result<FileInfo> info = file_info(file->get());
  if (!info) return platform_error(std::move(info.error()));
  if (!info->regular) return invalid_data("model data is not a regular file");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info->size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    Result<std::size_t> got = read_some(file->get(), buffer);
    if (!got) return platform_error(std::move(got.error()));
    if (*got == 0) break;
    bytes.append(as_text(ByteSpan(buffer, *got)));
  }
  return std::optional<std::string>(std::move(bytes));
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

ModelResult<fs::path> move_file_aside(const fs::path& path, std::chrono::system_clock::time_point now,
                                      const NoReplaceRename& rename) {
  for (unsigned attempt = 0;; ++attempt) {
    fs::path target = quarantine_path(path, now, attempt);
    auto renamed = rename(path, target);
    if (!renamed && no_replace_rename_unsupported(renamed.error())) renamed = move_by_link(path, target);
    if (renamed) {
      if (auto flushed = flush_model_directory(path.parent_path().empty() ? fs::path(".") : path.parent_path());
          !flushed) {
        return std::unexpected(flushed.error());
      }
      return target;
    }
    if (renamed.error() != EEXIST || attempt >= 1000) return os_error(renamed.error());
  }
}

ModelResult<LoadedModel> load_model_file(const UserModel& model_template, const ModelLogSink& log,
                                         const ModelClock& clock, const NoReplaceRename& rename) {
  auto empty = [&] { return std::shared_ptr<const UserModel>(std::make_shared<UserModel>(empty_model_like(model_template))); };
  if (!model_template.attachment) return LoadedModel{empty(), std::nullopt};
  const fs::path& path = model_template.attachment->destination;
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  if (!*bytes) return LoadedModel{empty(), std::nullopt};
  return model_from_file_bytes(model_template, path, **bytes, log, clock, rename);
}

ModelResult<LoadedModel> model_from_file_bytes(const UserModel& model_template, const fs::path& path,
                                               std::string_view bytes, const ModelLogSink& log, const ModelClock& clock,
                                               const NoReplaceRename& rename) {
  std::string reason;
  if (!is_valid_utf8(bytes)) {
    reason = "model file is not valid UTF-8";
  } else {
    auto parsed = parse_user_model(model_template, bytes);
    if (parsed) return LoadedModel{std::move(*parsed), std::nullopt};
    if (parsed.error().kind != ModelErrorKind::InvalidData) return std::unexpected(parsed.error());
    reason = parsed.error().message;
  }
  auto moved = move_file_aside(path, clock(), rename);
  if (!moved) {
    if (log) log(fmt::format("user model file {} cannot be read ({}) and cannot be moved aside: {}", path.native(),
                             reason, moved.error().message));
    return std::unexpected(moved.error());
  }
  if (log) {
    log(fmt::format("user model file {} cannot be read ({}); kept as {}; starting with an empty model", path.native(),
                    reason, moved->native()));
  }
  return LoadedModel{std::make_shared<UserModel>(empty_model_like(model_template)), std::move(*moved)};
}

}  // namespace tavn
