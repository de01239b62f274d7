// SPDX-License-Identifier: Apache-2.0
#pragma once
// The leave-one-source-out table: each train source of the Chinese corpus scored on the pack
// built without it (its fold, "WORK/loso/<id>"), each held-out source on the full pack, which no
// builder fed it to.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "default_packs/zh_eval_score.h"
#include "pack_install/pack_install.h"

namespace tavn::zheval {

// A stable hash of a clause's text (64-bit FNV-1a): a source's set depends on its own text only.
std::uint64_t clause_hash(std::string_view text);

// The `max` distinct clauses with the lowest hashes, in hash order.
std::vector<SetClause> lowest_hash_clauses(std::vector<SetClause> clauses, std::size_t max);

// Where a fold pack lives and the private data folder it is installed into for scoring.
PackDirs fold_pack_dirs(const std::filesystem::path& work, std::string_view id);

struct LosoOptions {
  std::filesystem::path work;  // the work folder of tools/build-data
  PackDirs full;               // the pack built from every train source
  std::size_t max_clauses = 1000;
  std::optional<std::filesystem::path> misses_dir;  // "<id>.tsv" misses per source
};

// Writes the sets to "WORK/loso/sets/<id>.tsv", prints the table to `out` and to
// "WORK/loso/table.txt", and returns the exit status: 0, or 1 when any source could not be
// scored (a missing or unloadable fold pack, a missing text), which the table marks ERROR. The
// mean is over the train rows that were scored on at least one clause, each weighing the same.
int run_loso(const LosoOptions& options, std::ostream& out);

}  // namespace tavn::zheval
