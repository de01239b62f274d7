// SPDX-License-Identifier: Apache-2.0
#include "default_packs/default_packs.h"

#include <chrono>
#include <cstdio>

#include "dirs/install_dirs.h"
#include "engine_mgr/language_load.h"
#include "language/language.h"

namespace tavn {
namespace {

double ms_of(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

PackDirs default_pack_dirs() { return PackDirs{pack_source_dir_taken_once(), packs_dir()}; }

Result<LoadedLanguage> load_installed_language(const PackDirs& dirs, std::string_view lang, LogSink& log) {
  const std::optional<Language> language = language_from_code(lang);
  if (!language || *language == Language::Latin) return fail("no engine language: " + std::string(lang));
  auto built = build_language_engine(dirs, *language, log, steady_monotonic_clock());
  if (!built) return fail(std::move(built.error().text));
  LoadedLanguage loaded;
  loaded.handle = std::move(built->engine);
  loaded.folder = std::move(built->pack_dir);
  loaded.install_ms = ms_of(built->pack_time);
  loaded.load_ms = ms_of(built->engine_time);
  return loaded;
}

void StderrLogSink::write(LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warn ? "warning" : "info";
  std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

}  // namespace tavn
