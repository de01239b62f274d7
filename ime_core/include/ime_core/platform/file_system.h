// SPDX-License-Identifier: Apache-2.0
#pragma once
// Folder and name operations the standard library has no form for: a metadata probe that follows
// links, a folder made with given permissions, a rename that never replaces (and its stand-in where
// the file system has none), a fresh unique folder.
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/platform/fd_io.h"

namespace tavn {

// What the OS knows of path, symbolic links followed; nullopt when that cannot be read (nothing
// there, a dangling link, a folder on the way that cannot be searched).
std::optional<FileInfo> path_info(const std::filesystem::path& path);

// Makes the one folder path (its parent must exist) with permissions less the umask; a name that
// is already taken is an error.
Result<void> create_dir(const std::filesystem::path& path, unsigned permissions);

// Makes path and every missing folder above it, each with permissions less the umask; folders
// already there (or links to folders) are kept as they are. The error is the errno: ENOTDIR when
// something on the way is not a folder.
std::expected<void, int> create_dirs(const std::filesystem::path& path, unsigned permissions);

// Renames from to to in one step unless to exists. The error is the errno (EEXIST when to is taken),
// so a caller can try another name.
std::expected<void, int> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// True for the errno values by which rename_no_replace says the file system or kernel cannot rename
// without replacing at all, as opposed to failing this one rename.
bool no_replace_rename_unsupported(int error);

// Gives the file at from the new name to without replacing anything (a hard link, then the old name
// removed), where rename_no_replace is not supported. The error is the errno (EEXIST when to is
// taken). Interrupted between the two steps, the file keeps both names. When from names another file
// once the link is made, that file keeps the name: the one linked has been moved all the same.
std::expected<void, int> move_by_link(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes a new folder parent/<prefix><six random characters>, 0700, and answers its path.
Result<std::filesystem::path> create_unique_dir(const std::filesystem::path& parent, std::string_view prefix);

}  // namespace tavn
