#pragma once
// The s2t step of a load with the s2t cache beside the table.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

struct S2tTableLoad {
  bool read = false;              // tables were installed: from the cache or from the table
  bool mapped = false;            // their rows view the cache
  std::uint64_t fingerprint = 0;  // of the table that was read, for writing the cache
};

// load_s2t_tables's step with the cache at `cache`: when the cache was made from these very
// table bytes the tables view it, otherwise the table is read. Nothing is read for an engine
// without Chinese data or without a readable UTF-8 table.
Result<S2tTableLoad> load_s2t_with_cache(const std::shared_ptr<Engine>& engine, const std::filesystem::path& table,
                                         const std::filesystem::path& cache);

}  // namespace tavn
