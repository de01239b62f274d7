// SPDX-License-Identifier: Apache-2.0
#pragma once
// The s2t step of a load with the s2t cache beside the table.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

struct S2tTableLoad {
  bool read = false;              // tables were installed: from the cache or from the table
  bool mapped = false;            // their rows view the cache
  std::uint64_t fingerprint = 0;  // of the table that was read, for writing the cache
};

// What the step installs, made from the files alone, so that a load can make it while its other
// steps run.
struct PreparedS2t {
  S2tTableLoad load;
  std::optional<S2tTables> tables;  // nothing without a readable UTF-8 table giving a pair
};

// The tables: from the cache at `cache` when it was made from these very table bytes, otherwise
// read from the table.
PreparedS2t prepare_s2t(std::string_view language, const std::filesystem::path& table,
                        const std::filesystem::path& cache);

// Installs prepared tables into a Chinese engine; an engine without Chinese data keeps none.
Result<S2tTableLoad> install_s2t(const std::shared_ptr<Engine>& engine, PreparedS2t prepared);

// load_s2t_tables's step with the cache: both in turn for a Chinese engine, nothing read for another.
Result<S2tTableLoad> load_s2t_with_cache(const std::shared_ptr<Engine>& engine, const std::filesystem::path& table,
                                         const std::filesystem::path& cache);

}  // namespace tavn
