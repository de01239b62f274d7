// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's start-up read of the data folder: every per-user file it keeps in memory, into the
// one SettingsStore. Never fails: a missing, locked or damaged file gives its defaults or an empty
// value, with at most a WARN line. Writes nothing in the folder but settings.json.lock (and an
// older phrases.tsv rewritten in the current form).
#include <chrono>
#include <memory>

#include "data_files/wall_clock.h"
#include "log/log_sink.h"
#include "store/settings_store.h"

namespace tavn {

struct DataLoadOptions {
  // How long a settings.json lock held by another program may delay the start; after it the file is
  // read without the lock (its writers replace it by a rename, so the read is whole).
  std::chrono::milliseconds settings_lock_wait{5000};
  // Now, for the expiry of clipboard items.
  WallClock clock = system_wall_clock();
};

// client-config.json, in the folder of settings.json.
std::filesystem::path client_config_path(const DataPaths& paths);

// The WARN of a settings.json lock not had in time.
std::string settings_lock_given_up_text(std::chrono::milliseconds waited);

std::shared_ptr<SettingsStore> load_data_dir(const DataPaths& paths, LogSink& log, const DataLoadOptions& options = {});

// load_data_dir on the files of the data folder.
std::shared_ptr<SettingsStore> load_data_files(LogSink& log);

}  // namespace tavn
