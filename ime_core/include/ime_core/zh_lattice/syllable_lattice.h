// SPDX-License-Identifier: Apache-2.0
#pragma once
// The syllable lattice of one realtime query: the rows of every position at which a word can
// begin, built on ordered chunks for long digit-key input; the pruning of a strict query's parse
// to its complete plain readings; and how far from position 0 the rows reach.
#include <compare>
#include <cstdint>
#include <span>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/lattice_memo.h"
#include "ime_core/zh_lattice/word_ref.h"

namespace tavn {

// A lattice row is the row builder's arc, read by these names.
using LatticeRow = LatticeArc;

// 0 to 3: the row's class bits.
inline std::uint8_t row_mode(const LatticeRow& row) { return row.flags.cls; }
// nonplain, kind2, adjusted and corrected in bits 0 to 3.
inline std::uint8_t packed_row_flags(const LatticeRow& row) {
  return static_cast<std::uint8_t>((row.flags.nonplain != 0 ? 1 : 0) | (row.flags.kind2 != 0 ? 2 : 0) |
                                   (row.flags.adjusted != 0 ? 4 : 0) | (row.flags.corrected != 0 ? 8 : 0));
}
// Kept beyond the row builder's regular quota for its span.
inline bool row_narrow(const LatticeRow& row) { return row.overflow != 0; }

// True for a position that stands for no key (a cross midpoint).
bool is_separator_position(const KeyParse& parse, std::size_t position);

// The total order of rows: start, end, word, reading bytes, bonus (binary64 total order), mode,
// packed flags, exact, narrow, syllable ends. The pieces take no part.
std::strong_ordering row_order(const LatticeRow& a, const LatticeRow& b);

struct Lattice {
  std::vector<LatticeRow> span_rows;        // by (start, end, word)
  std::vector<LatticeRow> first_word_rows;  // words from position 0, unpruned, in chunk order
  RowStorages storage;                      // what the rows' segment lists point into
};

enum class PruneOutcome : std::uint8_t {
  no_complete_path = 0,  // the parse is left as it was
  pruned = 1,
  cancelled = 2,  // the parse may be partly rewritten and must be dropped
};

// Keeps only the plain edges that lie on a plain reading of the whole input, and drops the open
// tail: a strict query reads complete syllables only.
PruneOutcome prune_to_complete_paths(KeyParse& parse, const CancelFlag* cancel);

// Digit-key and paired-letter input with this many rows to build or more builds them on workers:
// their rows are many and alike, each far more work than starting a thread. Letter keys keep one
// thread: their first row does most of the work, and rows built apart lose what one row's search
// leaves for the next.
inline constexpr std::size_t kParallelLatticeStarts = 2;

// Whether a layout's rows are built on workers.
constexpr bool builds_rows_on_workers(ChineseInputLayout layout) {
  return layout == ChineseInputLayout::digits || layout == ChineseInputLayout::paired_letters;
}

// The threads that build a query's fresh rows: all the workers offered, or the calling one alone.
constexpr std::size_t lattice_row_workers(ChineseInputLayout layout, std::size_t fresh_rows, std::size_t workers) {
  return builds_rows_on_workers(layout) && fresh_rows >= kParallelLatticeStarts ? workers : 1;
}

// Position 0 and every edge end below the position count, ascending; empty for an empty input.
Result<std::vector<std::uint64_t>> lattice_start_positions(const KeyParse& parse, const CancelFlag* cancel);

// A composition's lattice memo as one query uses it: the rows it may take are taken unless the
// query must count its own work, and the query's rows are left in it.
struct LatticeMemoUse {
  LatticeMemo* memo = nullptr;
  bool read = true;
};

// Fails with "cancelled" when the cancel flag is seen, or with the row builder's error text; the
// memo is then left as it was.
Result<Lattice> build_lattice_parallel(const EngineHandle& engine, const KeyParse& parse, ChineseInputLayout layout,
                                       const CancelFlag* cancel, LatticeMemoUse memo = {});
// The same with a given number of workers for long digit-key input.
Result<Lattice> build_lattice_on_workers(const EngineHandle& engine, const KeyParse& parse, ChineseInputLayout layout,
                                         const CancelFlag* cancel, std::size_t workers, LatticeMemoUse memo = {});

struct AcceptedPosition {
  bool cancelled = false;
  std::size_t position = 0;  // meaningful only when not cancelled
  friend bool operator==(const AcceptedPosition&, const AcceptedPosition&) = default;
};

// The furthest end of a chain of span rows from position 0 that is not a separator position.
// The rows must come sorted by start.
AcceptedPosition longest_accepted_position(std::span<const LatticeRow> span_rows, const KeyParse& parse,
                                           const CancelFlag* cancel);

}  // namespace tavn
