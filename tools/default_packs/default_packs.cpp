#include "default_packs/default_packs.h"

#include <chrono>
#include <cstdio>

#include "dirs/install_dirs.h"
#include "ime_core/engine/engine_load.h"

namespace tavn {
namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

PackDirs default_pack_dirs() { return PackDirs{bundle_dir(), resolve_installed_packs_dir()}; }

Result<LoadedLanguage> load_installed_language(const PackDirs& dirs, std::string_view lang, LogSink& log) {
  LoadedLanguage loaded;
  auto start = std::chrono::steady_clock::now();
  auto folder = prepare_language_pack(dirs, lang, log);
  if (!folder) return fail(std::move(folder.error()));
  loaded.install_ms = ms_since(start);
  loaded.folder = std::move(*folder);

  start = std::chrono::steady_clock::now();
  EngineLoadOptions options;
  options.write_caches = true;
  auto handle = load_engine_assets(loaded.folder / (std::string(lang) + ".imlx"), options);
  if (!handle) return fail(std::move(handle.error()));
  loaded.load_ms = ms_since(start);
  loaded.handle = std::move(*handle);
  return loaded;
}

void StderrLogSink::write(LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warn ? "warning" : "info";
  std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

}  // namespace tavn
