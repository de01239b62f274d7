// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two settings the updater heeds, read once under the settings file's transaction lock and
// never written. Any failure on the way is one WARN line and the defaults: a broken settings file
// must not keep a user from updating.
#include <filesystem>
#include <string>

#include "log/log_sink.h"
#include "settings/settings.h"

namespace tavn::updater {

struct UpdaterSettings {
  bool offline_mode = false;
  std::string api_base_url{kDefaultApiBaseUrl};
};

// Makes data_root (with its parents) when missing, waits for settings.json.lock for as long as
// another program holds it, and reads settings.json; a missing file is the defaults, silently.
UpdaterSettings read_updater_settings(const std::filesystem::path& data_root, LogSink& log);

}  // namespace tavn::updater
