// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a folder is this user's own and closed to everyone else, looked at without changing it:
// the runtime folder a socket lies in vouches for who could have bound it.
#include <expected>
#include <filesystem>

namespace tavn::settings_platform {

// True for a folder (not a link) owned by this process's effective user with no group or other
// permission bits. The error is the errno of looking.
std::expected<bool, int> folder_private_to_user(const std::filesystem::path& folder);

}  // namespace tavn::settings_platform
