// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the settings program finds the data files it shares with the service. Only computed:
// nothing is made or read here.
#include <filesystem>

namespace tavn::settings_file {

// settings.json in the data root.
std::filesystem::path settings_json_path();

// account.bin in the data root.
std::filesystem::path account_bin_path();

// clipboard.json in the data root.
std::filesystem::path clipboard_json_path();

// phrases.tsv in the data root.
std::filesystem::path phrases_path();

}  // namespace tavn::settings_file
