#include "default_packs/default_packs.h"

#include <chrono>
#include <cstdio>

#include "dirs/install_dirs.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/zh_input_assets_ffi/input_asset_calls.h"

namespace tavn {
namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The Chinese input assets the pack ships, installed before the engine is shared so that the
// first key need not derive them from the lexicon. A missing or refused file only costs that
// derivation, so it is logged and the load goes on.
void install_shipped_input_assets(LoadedLanguage& loaded, LogSink& log) {
  if (!loaded.handle.engine || !loaded.handle.engine->chinese) return;
  const std::string path = (loaded.folder / "zh_input_preview.bin").string();
  ChineseInputAssetHandle* assets = nullptr;
  if (load_chinese_input_assets(path.c_str(), &assets) != 0) {
    log.write(LogLevel::Warn, "Chinese input assets not loaded: " + engine_last_error().value_or(""));
    return;
  }
  if (install_chinese_assets(assets, &loaded.handle) != 1) {
    log.write(LogLevel::Warn, "Chinese input assets refused: " + engine_last_error().value_or(""));
  }
  free_input_asset_handle(&assets);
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
  loaded.handle = std::move(*handle);
  install_shipped_input_assets(loaded, log);
  loaded.load_ms = ms_since(start);
  return loaded;
}

void StderrLogSink::write(LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warn ? "warning" : "info";
  std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

}  // namespace tavn
