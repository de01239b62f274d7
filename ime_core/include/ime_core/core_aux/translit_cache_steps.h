// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translit cache "<lang>_translit.aux" of a zh or mvf engine: loaded in place of parsing
// "_translit.tsv" when it is valid for this lexicon (and syllable inventory), written after a
// load that built the tables from text.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// The fingerprint a translit cache of this lexicon (and inventory, for a zh engine) must carry: it
// changes with the language, the source model's identity, the header counts and the index limits.
std::uint64_t translit_aux_fingerprint(const LexiconFile& lexicon, const SyllableInventory* inventory);

// True when the cache was mapped and its tables (key list with its prefix index, prefix buckets,
// phrase table) replaced the engine's; false for another language or a missing, mismatching or
// damaged cache, which is left as it is. Fails only with the shared-engine text.
Result<bool> load_translit_aux(const std::shared_ptr<Engine>& engine, const std::filesystem::path& asset_directory);

// Writes the cache from owned translit tables; does nothing when any of them is a mapped view.
// Write failures are not reported.
void write_translit_aux(const Engine& engine, const std::filesystem::path& asset_directory);

}  // namespace tavn
