#pragma once
// Load step of the reading table "<lang>_reading.tsv" of a Chinese engine.
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// Rows are word, spelling and a positive weight, tab-separated; malformed rows are skipped. False
// when the file is absent, unreadable or not UTF-8 (the index is left as it was); true when it was
// read or the engine has no Chinese data. Fails when the engine is already shared (or its lexicon
// data is damaged).
Result<bool> build_lattice_word_index(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

}  // namespace tavn
