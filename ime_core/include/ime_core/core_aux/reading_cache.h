// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reading cache "<lang>_reading.aux" of a zh engine: the reading index as built from
// "_reading.tsv", viewed in place by later loads instead of parsing the table again. It holds
// for one table's bytes, one lexicon and one syllable inventory.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "ime_core/base/bytes.h"
#include "ime_core/engine/reading_index.h"

namespace tavn {

struct LexiconFile;
struct SyllableInventory;

// The fingerprint a reading cache must carry: it changes with what changes the core cache's
// (language, source model identity, header counts), with the syllable inventory that makes
// spellings canonical, and with every byte of the table.
std::uint64_t reading_aux_fingerprint(const LexiconFile& lexicon, const SyllableInventory& inventory,
                                      ByteSpan table_bytes);

// The index viewed in the mapped cache; nothing when the file is missing, carries another
// fingerprint, or fails a check.
std::optional<ReadingIndex> map_reading_aux(const std::filesystem::path& path, const LexiconFile& lexicon,
                                            std::uint64_t fingerprint);

// Writes the index as a cache; failures are not reported.
void write_reading_aux(const std::filesystem::path& path, std::uint64_t fingerprint, const ReadingIndex& index);

}  // namespace tavn
