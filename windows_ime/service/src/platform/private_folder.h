// SPDX-License-Identifier: Apache-2.0
#pragma once
// Folders that hold what only this user may reach (the runtime folder of lock files and sockets).
#include <expected>
#include <filesystem>

namespace tavn {

// Makes path (one folder, its parent must exist) 0700 when it is missing, then checks that it is
// a folder, not a link, owned by this user and open to nobody else. The error is the errno:
// EACCES for a folder that fails the check.
std::expected<void, int> ensure_private_folder(const std::filesystem::path& path);

// The numeric id of the user this process runs as.
unsigned current_user_id();

}  // namespace tavn
