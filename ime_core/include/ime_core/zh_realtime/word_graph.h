// SPDX-License-Identifier: Apache-2.0
#pragma once
// The realtime word graph: the lattice rows of one query read as words over key positions, with
// the arcs leaving each position, whether the last position can still be reached from it, and
// which arcs are admitted (the best 48 of each span and kind by a base score, plus the words the
// user has made personal). The realtime state wraps it with the query's transition state for the
// stages that search and score it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_lattice/syllable_lattice.h"
#include "ime_core/zh_lattice/word_ref.h"
#include "ime_core/zh_realtime/transition_state.h"
#include "ime_core/zh_realtime/word_graph_memo.h"

namespace tavn {

struct S2tTables;

// Arcs past this many in one admission group are admitted only for personal words.
inline constexpr std::size_t kAdmittedPerGroup = 48;
inline constexpr std::string_view kInvalidWordGraph = "invalid realtime word graph";

struct WordGraphArc {
  std::string_view text;  // a view into the lexicon or the user word table
  std::string_view reading;  // in the storage of the lattice row; null for none
  std::uint64_t ordinal = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  double bonus = 0.0;
  SyllableEnds syllable_ends{};
  WordRef word = 0;
  std::int32_t raw_start = 0;  // byte offset in the raw keys; -1 at a separator position
  std::int32_t raw_end = 0;
  bool exact = false;
  bool narrow = false;
  bool lexical = true;
  bool unedited = false;  // neither flag bit 0 nor bit 3
  bool start_pending = false;
  bool end_pending = false;
  std::uint8_t mode = 0;
  std::uint8_t flags = 0;
};

using SpellingPieces = SegmentPieces;

struct WordGraphArcs {
  std::vector<WordGraphArc> arcs;
  std::vector<SpellingPieces> segments;  // entry i: the pieces of arc i's group
  std::vector<double> log_shares;        // entry i: arc i's remembered log share, else NaN
  std::vector<const RememberedWord*> remembered;  // entry i: arc i's remembered entry, else null
};

struct WordGraph {
  std::vector<WordGraphArc> arcs;                  // arc i has ordinal i
  std::vector<std::vector<std::uint64_t>> outgoing;  // per position, ascending arc indexes
  std::vector<std::uint8_t> admitted;              // per arc
  std::vector<std::uint8_t> can_finish;            // per position
  std::uint64_t position_count = 0;
  std::uint64_t end_offset = 0;  // byte offset of the last position in the raw keys
  std::shared_ptr<const RowStorages> storage;  // what the arcs of the lattice rows point into
};

// Candidate texts of the whole-input candidates: those with flag bit 0 clear, and all.
struct WholeTextSets {
  TextSet unflagged;
  TextSet all;
};

// One scored first word.
struct FirstWordScore {
  std::uint64_t arc = 0;  // index into the state's first-word arcs
  double raw_score = 0.0;
};

// A first word that covers a prefix of the keys.
struct PartialCandidate {
  PublishedCandidate display;
  std::uint64_t first_index = 0;  // position in the first-word scores
  double raw_score = 0.0;
  std::array<bool, 4> flag_bits{};
  std::uint8_t mode = 0;
  bool alternate = false;  // the arc's exact flag
};

// The forward search's result; the search fills the slot once per state.
struct ForwardResult;
struct ForwardMemo;

struct RealtimeState {
  std::optional<std::uint64_t> first_non_exact;
  TransitionState transitions;
  std::shared_ptr<const WordGraph> graph;
  bool parallel = false;  // digit keys and at least 12 raw bytes: the forward search batches
  std::vector<WordGraphArc> first_word_arcs;  // not validated, not admitted
  std::vector<SpellingPieces> span_segments;
  std::vector<SpellingPieces> first_word_segments;
  std::shared_ptr<const RowStorages> storage;  // what the first-word arcs and the pieces point into
  EngineHandle engine;
  std::shared_ptr<const WholeTextSets> whole_texts;
  const S2tTables* traditional = nullptr;  // only for traditional output with a non-empty table
  ChineseInputLayout layout = ChineseInputLayout::letters;
  bool explain = false;

  // Filled by the stages after the graph is built; empty at creation.
  std::vector<FirstWordScore> first_word_scores;  // in first-word order
  std::vector<RealtimeCandidate> whole_candidates;  // by rank score, best first
  std::vector<PartialCandidate> partial_candidates;
  std::vector<RealtimeCandidate> sentence_candidates;  // from the forward search
  std::vector<ExplanationRecord> explanations;  // only while explaining
  std::vector<std::string> trace_lines;
  std::shared_ptr<const ForwardResult> forward_result;  // absent until the forward search ran
  // The composition's forward search memo, or none; the search refreshes it, and resumes from it
  // when reading is allowed.
  ForwardMemo* forward_memo = nullptr;
  bool read_forward_memo = false;
};

// The arcs of the rows in row order, equal rows as separate arcs sharing one pieces list. The arcs
// view the rows' readings and pieces, which stay in the rows' storage. Arcs with an entry in
// `remembered` (ascending by key, words of this engine's lexicon) take its text and log share
// instead of reading the lexicon. Fails with "cancelled" or, for a row with a non-finite bonus, the
// non-finite domain error.
Result<WordGraphArcs> word_graph_arcs(const EngineHandle& engine, std::span<LatticeRow> rows,
                                      const KeyParse& parse, std::string_view raw_keys, const CancelFlag* cancel,
                                      std::span<const RememberedWord> remembered = {});

class ComposingLogMemo;

// ln of the word's unigram probability (1e-12 for a user word, and at least that). logs, when
// given, remembers the logarithms taken.
Result<double> word_log_share(const LexiconFile& lexicon, WordRef word, ComposingLogMemo* logs = nullptr);

// The arc word's log share plus the arc's bonus; the non-finite domain error when the sum is not
// finite.
Result<double> arc_base_score(const LexiconFile& lexicon, const WordGraphArc& arc, ComposingLogMemo* logs = nullptr);
Result<double> arc_base_score(double log_share, const WordGraphArc& arc);

struct WordGraphRequest {
  const KeyParse* parse = nullptr;
  std::string_view raw_keys;
  ChineseInputLayout layout = ChineseInputLayout::letters;
  bool traditional = false;
  // The graph's arcs view their readings and pieces.
  std::span<LatticeRow> span_rows;
  std::span<LatticeRow> first_word_rows;
  std::shared_ptr<const RowStorages> storage;  // what the rows point into, held by the graph and the state
  std::optional<std::uint64_t> first_non_exact;
  bool explain = false;
  const CancelFlag* cancel = nullptr;
  // The composition's memo, or none: read unless explaining (the trace counts the work it saves),
  // and refreshed with this graph's words.
  WordGraphMemo* memo = nullptr;
};

// On failure the transition state is dropped with everything built so far.
Result<RealtimeState> forward_word_graph(const EngineHandle& engine, const WordGraphRequest& request,
                                         TransitionState transitions);

}  // namespace tavn
