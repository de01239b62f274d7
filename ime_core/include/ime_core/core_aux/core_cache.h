// SPDX-License-Identifier: Apache-2.0
#pragma once
// The core cache "<lang>_core.aux": the indexes derived from the lexicon alone, the phrase table
// and the stem bigram table in 26 sections, mapped in place at load instead of being rebuilt.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/engine/engine.h"

namespace tavn {

// The fingerprint a core cache of this lexicon must carry: it changes with the language, the
// source model's identity, the header counts and the index limits.
std::uint64_t core_aux_fingerprint(const LexiconFile& lexicon);

struct CoreCacheTables {
  CoreIndexes core;
  PhraseTable phrase_table;
  StemBigramTable stem_bigram_table;
};

// The tables viewed in the mapped cache, with the mvf suffix lists rebuilt from its source ids;
// nothing when the file is missing, made for something else, or fails a check.
std::optional<CoreCacheTables> map_core_aux(const std::filesystem::path& path, const LexiconFile& lexicon);

// Lays out the 26 gathered sections and writes the cache; failures are not reported.
void write_core_aux_sections(const std::filesystem::path& path, std::uint64_t fingerprint,
                             const std::vector<std::string>& sections);

// Writes "<lang>_core.aux" into the asset directory when every core index and the stem bigram
// table are owned; does nothing otherwise. Failures are not reported.
void write_core_aux(const Engine& engine, const std::filesystem::path& asset_directory);

}  // namespace tavn
