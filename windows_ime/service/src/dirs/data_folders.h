// SPDX-License-Identifier: Apache-2.0
#pragma once
// The start of a program that writes into the user's data root (the service, the settings
// program): its folders made and the shared log file named, each failure logged and passed over.
#include <filesystem>

namespace tavn {

// The data root, its packs and its logs folders, each with every missing parent (0700); a folder
// that cannot be made is logged as a warning and the start goes on.
void make_data_folders(const std::filesystem::path& data);

// From now on the process's log lines go to logs/service.log of the data root too; the folder is
// made if missing.
void direct_log_to_data_root(const std::filesystem::path& data);

}  // namespace tavn
