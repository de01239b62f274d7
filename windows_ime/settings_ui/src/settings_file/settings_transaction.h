// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's reads and saves of settings.json, each under the file's transaction lock
// that the service's own writers take too, waiting as long as another holder keeps it. Nothing is
// cached: every call goes to the file.
#include <filesystem>

#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace tavn::settings_file {

// The record of a fresh installation.
Settings default_settings();

// The file as it is now, read leniently: no file or text that is no JSON gives the defaults (the
// latter with a WARN). A lock or read failure is logged at WARN and also gives the defaults, so a
// caller never fails to open. Lines go to log; without one, to the process log.
Settings read_settings_locked(const std::filesystem::path& path, LogSink& log);
Settings read_settings_locked(const std::filesystem::path& path);

// Saves the keys in which edited differs from base (the record last read or saved) onto the file
// as read strictly now, keeping the file's input language and status-bar position: what the
// service or another save changed meanwhile survives. A file that does not read as settings is
// refused and left as it is. Answers the record written with its fingerprint (the caller's next
// base), or the error text of the lock, the read or the write.
Result<LoadedSettings> save_settings_transaction(const std::filesystem::path& path, const Settings& base,
                                                 const Settings& edited, LogSink& log);
Result<LoadedSettings> save_settings_transaction(const std::filesystem::path& path, const Settings& base,
                                                 const Settings& edited);

}  // namespace tavn::settings_file
