#pragma once
// The translit cache "<lang>_translit.aux" of a zh or mvf engine: loaded in place of parsing
// "_translit.tsv" when it is valid for this lexicon (and syllable inventory), written after a
// load that built the tables from text.
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// True when the cache was mapped and its tables (key list with its prefix index, prefix buckets,
// phrase table) replaced the engine's; false for another language or a missing, mismatching or
// damaged cache, which is left as it is. Fails only with the shared-engine text.
Result<bool> load_translit_aux(const std::shared_ptr<Engine>& engine, const std::filesystem::path& asset_directory);

// Writes the cache from owned translit tables; does nothing when any of them is a mapped view.
// Write failures are not reported.
void write_translit_aux(const Engine& engine, const std::filesystem::path& asset_directory);

}  // namespace tavn
