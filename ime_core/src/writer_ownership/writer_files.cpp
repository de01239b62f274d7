// SPDX-License-Identifier: Apache-2.0
// The files of a writer: where a model file really is, its siblings, reading data files and
// locking the ownership lock, without ever following a link or waiting on a FIFO.
#include <cerrno>
#include <system_error>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_lock.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/writer_ownership/writer_ownership.h"
#include "writer_paths.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

std::unexpected<ModelError> os_error(int error) { return platform_error(os_text(error)); }

// EISDIR and ELOOP: a folder, or a link refused by O_NOFOLLOW; ENXIO: a socket. Each is
// classified like the same thing met through fstat.
std::optional<FileKind> kind_of_open_error(int error) {
  if (error == EISDIR) return FileKind::Directory;
  if (error == ELOOP) return FileKind::Symlink;
  if (error == ENXIO) return FileKind::Other;
  return std::nullopt;
}

std::optional<ModelError> refuse_kind(FileKind kind, const char* not_regular, const char* reparse_point) {
  switch (kind) {
    case FileKind::Regular: return std::nullopt;
    case FileKind::Directory:
    case FileKind::Symlink: return ModelError{ModelErrorKind::InvalidData, not_regular};
    case FileKind::Other: break;
  }
  return ModelError{ModelErrorKind::InvalidData, reparse_point};
}

constexpr const char* kWriterNotRegular = "writer data is not a regular file";

}  // namespace

ModelResult<SplitPath> split_absolute(const fs::path& path, const PathTexts& texts) {
  if (path.empty()) return invalid_input("cannot make an empty path absolute");
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return platform_error(ec.message());
  // A name ending in a separator, "." or ".." names a folder, never a file.
  fs::path name = absolute.filename();
  if (name.empty() || name == "." || name == "..") return texts.no_name;
  fs::path parent = absolute.parent_path();
  if (parent.empty() || parent == absolute) return texts.no_parent;
  return SplitPath{std::move(parent), std::move(name)};
}

ModelResult<fs::path> canonical_parent_join(const SplitPath& split) {
  std::error_code ec;
  fs::path parent = fs::canonical(split.parent, ec);
  if (ec) return platform_error(ec.message());
  return parent / split.name;
}

ModelResult<fs::path> resolve_model_destination(const fs::path& path) {
  static const PathTexts texts{invalid_data("destination must name a file"),
                               invalid_data("destination requires a parent")};
  auto split = split_absolute(path, texts);
  if (!split) return std::unexpected(split.error());
  auto joined = canonical_parent_join(*split);
  if (!joined) return joined;
  auto info = link_info(*joined);
  if (!info) return os_error(info.error());
  if (!*info) return joined;
  if ((*info)->kind == FileKind::Directory || (*info)->kind == FileKind::Symlink) {
    return invalid_data("writer destination is not a regular file");
  }
  // The folder is canonical and the name is no link: the joined path is already the canonical one.
  return joined;
}

fs::path model_dir_join(const fs::path& destination, std::string_view suffix) {
  std::string name = ".";
  name += destination.filename().native();
  name += suffix;
  return destination.parent_path() / name;
}

ModelResult<std::optional<std::string>> read_model_file(const fs::path& path) {
  auto file = open_file(path, {.follow_links = false, .non_blocking = true});
  constexpr const char* kNotRegular = "model data is not a regular file";
  constexpr const char* kReparsePoint = "model data cannot be a reparse point";
  if (!file) {
    if (file.error() == ENOENT) return std::optional<std::string>();
    if (auto kind = kind_of_open_error(file.error())) return std::unexpected(*refuse_kind(*kind, kNotRegular, kReparsePoint));
    return os_error(file.error());
  }
  Result<FileInfo> info = file_info(file->get());
  if (!info) return platform_error(std::move(info.error()));
  if (auto refused = refuse_kind(info->kind, kNotRegular, kReparsePoint)) return std::unexpected(*refused);
  // The size is a hint: the file may grow or shrink while it is read. One byte more than the size
  // lets the read that finds the end come without a reallocation.
  std::string bytes(static_cast<std::size_t>(info->size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(2 * bytes.size());
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data()) + filled;
    Result<std::size_t> got = read_some(file->get(), {out, bytes.size() - filled});
    if (!got) return platform_error(std::move(got.error()));
    if (*got == 0) break;
    filled += *got;
  }
  bytes.resize(filled);
  return std::optional<std::string>(std::move(bytes));
}

ModelResult<UniqueFd> lock_writer_file(const fs::path& path) {
  // Non-blocking open: a FIFO put in the lock file's place must not hold the writer up; close on
  // exec: a spawned child must never inherit a lease.
  auto file = open_file(path, {.access = FileAccess::ReadWrite,
                               .creation = FileCreation::OpenOrCreate,
                               .permissions = 0600,
                               .follow_links = false,
                               .non_blocking = true});
  constexpr const char* kReparsePoint = "writer data cannot be a reparse point";
  if (!file) {
    if (auto kind = kind_of_open_error(file.error())) {
      return std::unexpected(*refuse_kind(*kind, kWriterNotRegular, kReparsePoint));
    }
    return os_error(file.error());
  }
  Result<FileInfo> info = file_info(file->get());
  if (!info) return platform_error(std::move(info.error()));
  if (auto refused = refuse_kind(info->kind, kWriterNotRegular, kReparsePoint)) return std::unexpected(*refused);
  if (auto locked = lock_exclusive_waiting(file->get()); !locked) return platform_error(std::move(locked.error()));
  return std::move(*file);
}

ModelResult<std::optional<WriterFileData>> read_writer_data(const fs::path& path) {
  auto info = link_info(path);
  if (!info) return os_error(info.error());
  if (!*info) return std::optional<WriterFileData>();
  if ((*info)->kind == FileKind::Directory || (*info)->kind == FileKind::Symlink) return invalid_data(kWriterNotRegular);
  return std::optional<WriterFileData>(WriterFileData{(*info)->size});
}

}  // namespace tavn
