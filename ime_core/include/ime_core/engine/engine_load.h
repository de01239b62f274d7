// SPDX-License-Identifier: Apache-2.0
#pragma once
// Builds one language's engine from its IMLX lexicon and the asset files beside it.
#include <filesystem>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"

namespace tavn {

struct EngineLoadOptions {
  bool verify_lexicon = false;  // check the lexicon's integrity hash while opening it
  bool write_caches = false;    // write the translit, core and reading caches that were not loaded
};

// The handle of the loaded engine, or the load's one error text. Asset files are named by the
// lexicon header's language and read from the lexicon's directory.
Result<EngineHandle> load_engine_assets(const std::filesystem::path& lexicon_path, EngineLoadOptions options);

}  // namespace tavn
