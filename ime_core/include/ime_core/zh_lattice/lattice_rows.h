// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lattice rows of a typed Chinese key string: for each start position, a bounded best-first
// search over the syllable paths that begin there, walking the lexical prefix index of the
// engine's spellings and the learned reading spellings in step, with words for an unfinished last
// syllable. Realtime decoding shares the rows of a digit-key query out to scoped workers one row
// at a time and joins them in position order.
#include <cstdint>
#include <span>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_lattice/kept_row.h"
#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/row_replay.h"

namespace tavn {

inline constexpr std::size_t kRowStateBudget = 8192;  // distinct search states per row
inline constexpr std::size_t kIndexWordsPerNode = 400;
inline constexpr std::string_view kMissingPrefixIndex = "Chinese transliteration owner has an index";
inline constexpr std::string_view kPositionBeyondInput = "lattice start position beyond the input";

// One query, shared read-only by every chunk of it.
struct LatticeQuery {
  LatticeQuery(EngineHandle handle_in, const KeyParse& parse_in, const CancelFlag* cancel_in = nullptr,
               std::uint32_t mode_in = 0)
      : cancel(cancel_in), parse(parse_in), mode(mode_in), handle(std::move(handle_in)) {}

  const CancelFlag* cancel;
  const KeyParse& parse;
  std::uint32_t mode;  // read by the caller only
  EngineHandle handle;
  // Rows keep a replay of what their search expanded below this position (0: none are kept).
  std::uint16_t replay_below = 0;
  // By start position, the last key's search of the row to resume; empty or a null replay: none.
  std::span<const RowResume> resume;
  // Distinct states a row's search expands at most; lowered only by tests, to cut searches short.
  std::size_t state_budget = kRowStateBudget;

  // Key positions run from 0 to this length: the keys and the separator positions.
  std::size_t input_length() const { return parse.position_count(); }
};

// The rows of the positions, in their order; each position must be below the input length.
// Fails with kLatticeCancelled, kPositionBeyondInput, kMissingPrefixIndex (an engine without
// the index of its Chinese spellings) or the text of a damaged lexicon read.
Result<LatticeRows> build_lattice_rows(const LatticeQuery& query, std::span<const std::uint64_t> positions);

// The same rows built by up to `workers` threads, the calling one among them, each taking the
// next position not yet taken: rows of one query differ in cost by tens of times, so equal
// shares of the positions would leave most workers waiting for one. Each row is built alone, so
// the rows, and the first failure in position order, are those of build_lattice_rows.
Result<LatticeRows> build_lattice_rows_shared(const LatticeQuery& query, std::span<const std::uint64_t> positions,
                                              std::size_t workers);

struct BuiltRows {
  std::vector<KeptRow> rows;  // in the order of the positions
  std::size_t resumed = 0;    // rows whose search resumed the last key's
};

// The same rows, each in its own lists with its lattice order, as the lattice memo keeps them.
Result<BuiltRows> build_kept_rows(const LatticeQuery& query, std::span<const std::uint64_t> positions,
                                  std::size_t workers);

// One chunk of a query's positions, as a worker thread runs it.
struct LatticeRowsTask {
  const LatticeQuery* query = nullptr;
  std::span<const std::uint64_t> positions;
};

inline Result<LatticeRows> lattice_rows_task(const LatticeRowsTask& task) {
  return build_lattice_rows(*task.query, task.positions);
}

}  // namespace tavn
