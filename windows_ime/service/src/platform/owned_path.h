// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a file or folder is this user's own before the service trusts what is in it: it belongs
// to the user or to root and neither its group nor others may write it.
#include <expected>
#include <filesystem>

namespace tavn {

// A folder may be reached through a symlink; a file must be a regular file in its own right, since
// a symlink could be turned to another file after the check.
enum class OwnedPathKind { Folder, RegularFile };

// The errno of the look (ENOENT for a missing path), or EACCES when the path is of the wrong kind,
// someone else's, or writable by its group or others.
std::expected<void, int> check_owned_path(const std::filesystem::path& path, OwnedPathKind kind);

}  // namespace tavn
