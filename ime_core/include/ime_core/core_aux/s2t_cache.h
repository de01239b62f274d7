// SPDX-License-Identifier: Apache-2.0
#pragma once
// The s2t cache "<lang>_s2t.aux" of a zh engine: the simplified/traditional tables read from
// "_s2t.tsv", the rows viewed in place by later loads instead of being parsed into a hash map.
// It holds for one table's bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/engine/asset_tables.h"

namespace tavn {

// The fingerprint an s2t cache must carry: it changes with the language and every byte of the table.
std::uint64_t s2t_aux_fingerprint(std::string_view language, ByteSpan table_bytes);

// The tables with their rows viewed in the mapped cache; nothing when the file is missing,
// carries another fingerprint, or fails a check (keys ascending and distinct, one text per key,
// no empty key or text, texts on character boundaries).
std::optional<S2tTables> map_s2t_aux(const std::filesystem::path& path, std::uint64_t fingerprint);

// Writes the tables as a cache; failures are not reported.
void write_s2t_aux(const std::filesystem::path& path, std::uint64_t fingerprint, const S2tTables& tables);

}  // namespace tavn
