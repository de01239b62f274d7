// SPDX-License-Identifier: Apache-2.0
#include "data_store_fixture/data_store_fixture.h"

#include "data_load/load_data_dir.h"

namespace tavn::testdata {

// Opens a settings store on a folder that may not exist yet, creating missing parent folders too
// before the load.
std::shared_ptr<SettingsStore> open_data_store(const std::filesystem::path& folder, LogSink& log) {
  std::filesystem::create_directories(folder);
  return load_data_dir(data_paths_in(folder), log);
}

}  // namespace tavn::testdata
