#pragma once
// Load step of the reading table "<lang>_reading.tsv" of a Chinese engine.
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// Rows are word, spelling and a positive weight, tab-separated. An engine without Chinese data,
// or an absent, unreadable or non-UTF-8 file, is left as it was; malformed rows are skipped.
// Fails when the engine is already shared (or its lexicon data is damaged).
Result<void> build_lattice_word_index(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

}  // namespace tavn
