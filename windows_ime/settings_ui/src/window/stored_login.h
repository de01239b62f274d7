// SPDX-License-Identifier: Apache-2.0
#pragma once
// The login stored in account.bin as the window thread reads it: the user id of its access token.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavn::settings_window {

// account.bin of the window's data folder read under the account mutex; the window thread waits
// for the mutex at most 250 ms. None without a readable login or a user id in its token.
std::optional<std::uint64_t> stored_login_user_id(const std::filesystem::path& data_dir);

}  // namespace tavn::settings_window
