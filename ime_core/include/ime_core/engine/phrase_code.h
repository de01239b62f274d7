// SPDX-License-Identifier: Apache-2.0
#pragma once
// Letter codes for the lexicon's multi-word phrases, read from "<lang>_phrase_code.tsv" and
// merged into the engine's phrase table.
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// An absent file or a lexicon without extra strings changes nothing; malformed or unmatched rows
// are skipped. Fails only when the engine is already shared (or its lexicon data is damaged).
Result<void> build_lexicon_tables(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

}  // namespace tavn
