// SPDX-License-Identifier: Apache-2.0
#include "settings_file/data_file_paths.h"

#include "dirs/install_dirs.h"
#include "store/settings_store.h"

namespace tavn::settings_file {

// The names are the service's own, so both programs always meet at the same files.
std::filesystem::path settings_json_path() { return data_paths_in(resolve_data_root()).settings; }

std::filesystem::path account_bin_path() { return data_paths_in(resolve_data_root()).account; }

std::filesystem::path clipboard_json_path() { return data_paths_in(resolve_data_root()).clipboard; }

std::filesystem::path phrases_path() { return data_paths_in(resolve_data_root()).phrases; }

}  // namespace tavn::settings_file
