// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lattice rows of the last query of a composition, kept for the next key. A row's search
// reads the parse only between its start and its reach (RowExtent), and otherwise only the
// engine and the learned readings; run again on the same reads it makes the same steps. So a
// kept row stands for the new query's row of its start when both queries read the same engine
// and learned state and the two parses read alike below a position past the row's reach.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_lattice/kept_row.h"
#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/row_replay.h"

namespace tavn {

// The first position whose unfinished-tail prefixes are not empty, or the position count: a row
// that expands no position at or past it emits no tail arcs, the only arcs whose end is the input
// length.
std::size_t first_open_tail_position(const SyllableInventory& inventory, const KeyParse& parse);

// The position below which a row search reads the two parses alike, tails aside: both have more
// positions, and at each position below it they have the same cross midpoint or key exactness
// and the same edges with the same segments (which carry the layout their keys were read under).
std::size_t rows_read_alike_below(const KeyParse& a, const KeyParse& b);

class LatticeMemo {
 public:
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

  // For each start, the kept row that stands for its row in this query, or kNoRow.
  std::vector<std::uint32_t> rows_for(const EngineHandle& handle, const KeyParse& parse, std::size_t tail,
                                      std::span<const std::uint64_t> starts) const;
  const KeptRow& row(std::uint32_t row) const { return rows_[row]; }
  // Moves a row out for the query that takes it; the memo holds its other rows until keep.
  KeptRow take(std::uint32_t row) { return std::move(rows_[row]); }

  // By start position below the input length, the kept rows whose searches this query may resume
  // below the first position where the two parses read differently (no further than the kept
  // states reach); empty when the memo holds nothing of this engine and learned state.
  std::vector<RowResume> resumes(const EngineHandle& handle, const KeyParse& parse) const;

  // Keeps the rows of this query, in start order, in place of the last.
  void keep(const EngineHandle& handle, const KeyParse& parse, std::size_t tail, std::vector<KeptRow> rows);
  void clear() { *this = LatticeMemo(); }

  // How many rows the last query built with this memo took from it.
  std::size_t rows_taken() const { return rows_taken_; }
  void count_taken(std::size_t rows) { rows_taken_ = rows; }
  // How many rows the last query built with this memo resumed from the last key's search.
  std::size_t rows_resumed() const { return rows_resumed_; }
  void count_resumed(std::size_t rows) { rows_resumed_ = rows; }

 private:
  // Held, so that a later engine or learned state cannot take the address of a dropped one.
  std::shared_ptr<const Engine> engine_;
  std::shared_ptr<const UserModel> user_model_;
  std::shared_ptr<const UserLayer> layer_;
  std::optional<KeyParse> parse_;
  std::size_t tail_ = 0;
  std::vector<KeptRow> rows_;  // ascending by start
  std::size_t rows_taken_ = 0;
  std::size_t rows_resumed_ = 0;
};

}  // namespace tavn
