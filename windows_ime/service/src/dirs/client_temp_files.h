// SPDX-License-Identifier: Apache-2.0
#pragma once
// The data folder's tmp folder, where a client writes the recordings and images it hands the
// service, and their clean-up once read: the service deletes what lies there; any other path a
// request names is the user's own file and stays.
#include <filesystem>

namespace tavn {

// <data root>/tmp. Nothing is made here.
std::filesystem::path client_temp_dir();

// True when path is a regular file (a symlink is not one) whose folder is tmp_dir, both compared by
// their canonical forms. False when either cannot be resolved.
bool is_client_temp_file(const std::filesystem::path& path, const std::filesystem::path& tmp_dir);

// Deletes path when is_client_temp_file allows it; a failure to delete is ignored.
void delete_client_temp_file(const std::filesystem::path& path, const std::filesystem::path& tmp_dir);

}  // namespace tavn
