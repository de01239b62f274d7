// SPDX-License-Identifier: Apache-2.0
#pragma once
// The files the settings program hands the service a picture or a recording in: made new in the
// data folder's tmp folder (the one folder whose files the service deletes after reading), named
// <prefix>-<process id>-<ms>-<n>.<extension> with a counter n of this process, so that jobs
// started in the same millisecond never share one, created exclusively and readable by this user
// only. Each is removed right after the request that names it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn::settings_control {

// The next name in <data root>/tmp; nothing is made.
std::filesystem::path temp_data_file_path(std::string_view prefix, std::string_view extension);

// The bytes in a new exchange file (tmp made when missing); the error is the system's text.
Result<std::filesystem::path> write_exchange_file(std::string_view prefix, std::string_view extension,
                                                  std::span<const std::uint8_t> bytes);

// Removes it; a failure leaves it in tmp.
void remove_exchange_file(const std::filesystem::path& path);

}  // namespace tavn::settings_control
