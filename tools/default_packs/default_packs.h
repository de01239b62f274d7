// SPDX-License-Identifier: Apache-2.0
#pragma once
// The shipped packs as the service will use them: installed from the install folder's "packs"
// into the data folder, then loaded as engines. Shared by the pinyin demo, the checks on the
// real packs and the typing benchmark.
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "log/log_sink.h"
#include "pack_install/pack_install.h"

namespace tavn {

// pack_source_dir_taken_once() and packs_dir().
PackDirs default_pack_dirs();

struct LoadedLanguage {
  EngineHandle handle;
  std::filesystem::path folder;  // the installed language folder
  double install_ms = 0.0;       // settling the pack (0-ish when the installation was reused)
  double load_ms = 0.0;          // the engine load itself
};

// Installs the language's pack when needed and loads its engine as the service's load thread
// does, writing the caches that were missing so that the next load is the warm one. No user model
// or owner is attached and the engine's options are left as loaded.
Result<LoadedLanguage> load_installed_language(const PackDirs& dirs, std::string_view lang, LogSink& log);

// Log lines to standard error, for the command-line programs.
class StderrLogSink final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override;
};

}  // namespace tavn
