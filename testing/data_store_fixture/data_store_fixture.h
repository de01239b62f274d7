// SPDX-License-Identifier: Apache-2.0
#pragma once
// A data folder's settings store as start-up loads it, for tests whose files also include the
// engine manager's headers, which cannot share a file with the settings store's.
#include <filesystem>
#include <memory>

#include "log/log_sink.h"

namespace tavn {
class SettingsStore;
}

namespace tavn::testdata {

// load_data_dir over the usual file names in folder (created when missing).
std::shared_ptr<SettingsStore> open_data_store(const std::filesystem::path& folder, LogSink& log);

}  // namespace tavn::testdata
