// SPDX-License-Identifier: Apache-2.0
#pragma once
// Load step of the reading table "<lang>_reading.tsv" of a Chinese engine.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// Rows are word, spelling and a positive weight, tab-separated; malformed rows are skipped. False
// when the file is absent, unreadable or not UTF-8 (the index is left as it was); true when it was
// read or the engine has no Chinese data. Fails when the engine is already shared (or its lexicon
// data is damaged).
Result<bool> build_lattice_word_index(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

struct ReadingTableLoad {
  bool read = false;              // the index was replaced: from the cache or from the table
  bool mapped = false;            // it views the cache
  std::uint64_t fingerprint = 0;  // of the table that was read, for writing the cache
};

// What the step below installs, made from the lexicon, the inventory and the files alone, so that a
// load can make it while its other steps run; then its installation into a Chinese engine.
struct PreparedReadings {
  ReadingTableLoad load;
  std::optional<ReadingIndex> index;  // nothing when the table is absent, unreadable or not UTF-8
};
Result<PreparedReadings> prepare_lattice_word_index(const LexiconFile& lexicon, const SyllableInventory& inventory,
                                                   const std::filesystem::path& table,
                                                   const std::filesystem::path& cache);
Result<ReadingTableLoad> install_lattice_word_index(const std::shared_ptr<Engine>& engine, PreparedReadings prepared);

// The same step with the reading cache at `cache`: when the cache was made from these very table
// bytes (and this lexicon and inventory) the index views it, otherwise the table is read as above.
// Nothing is read for an engine without Chinese data or without the table.
Result<ReadingTableLoad> load_lattice_word_index(const std::shared_ptr<Engine>& engine,
                                                 const std::filesystem::path& table,
                                                 const std::filesystem::path& cache);

}  // namespace tavn
