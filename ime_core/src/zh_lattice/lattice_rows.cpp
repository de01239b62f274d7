// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/lattice_rows.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <compare>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/base/text_map.h"
#include "ime_core/base/worker_scope.h"
#include "ime_core/engine/range_estimate.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/pinyin/key_position.h"
#include "ime_core/zh_lattice/flat_memo.h"
#include "ime_core/zh_lattice/kept_arc_splice.h"
#include "ime_core/zh_lattice/kept_row.h"
#include "ime_core/zh_lattice/lattice_sources.h"
#include "ime_core/zh_lattice/open_tail.h"
#include "ime_core/zh_lattice/row_arc_map.h"
#include "ime_core/zh_lattice/row_ranking.h"
#include "ime_core/zh_lattice/seen_paths.h"

namespace tavn {
namespace {

using SyllableSet = std::bitset<512>;

constexpr std::size_t kFilterEdgeCount = 5;  // fewer edges at a position are all tried
constexpr double kFuzzyPenalty = -1.05;
constexpr double kPartialPenalty = -3.5;
constexpr double kCorrectedPenalty = -4.5;
constexpr double kCrossPenalty = -4.5;  // edge kinds 1 and 2

// The segments a row's arcs and its replay point at.
void segments_read(std::span<const LatticeArc> arcs, std::span<const LatticeArc> initial, const RowReplay* replay,
                   std::vector<const InputSegment*>& read) {
  read.clear();
  for (const auto list : {arcs, initial}) {
    for (const LatticeArc& arc : list) read.insert(read.end(), arc.segments.begin(), arc.segments.end());
  }
  if (replay == nullptr) return;
  for (const RowReplay::Pop& pop : replay->pops) {
    if (pop.segment != nullptr) read.push_back(pop.segment);
  }
}

struct SearchState {
  std::string_view text;  // syllable spellings joined by apostrophes, in the call's path texts
  bool on_index = true;
  std::uint32_t node = 0;  // prefix-index node while on the index; the root is node 0
  SegmentChain segments = nullptr;
  std::uint64_t position = 0;
  SyllableEnds ends{};
  double score = 0.0;
  double priority = 0.0;
  std::uint64_t depth = 0;
  std::uint64_t lo = 0;  // prefix range of the node; empty off the index
  std::uint64_t hi = 0;
  PathFlags flags;
  // Its entry in the replay the search records, and in the replay it resumes (a state pushed
  // again from that record, with only what the heap and the seen keys read).
  std::uint32_t recorded = RowReplay::kNotExpanded;
  std::uint32_t replayed = RowReplay::kNotExpanded;
};

// Greater priority first, then the later position, then the bytewise smaller text.
bool expanded_before(const SearchState& a, const SearchState& b) {
  const auto order = std::strong_order(a.priority, b.priority);
  if (order != 0) return order > 0;
  if (a.position != b.position) return a.position > b.position;
  return a.text < b.text;
}

struct NodeHash {
  std::uint64_t operator()(std::uint32_t node) const { return mix_key(node); }
};

struct RangeHash {
  std::uint64_t operator()(const std::pair<std::uint64_t, std::uint64_t>& r) const {
    return mix_key(r.first * 0x9e3779b97f4a7c15ULL ^ r.second);
  }
};

// One call: the rows of its positions with the caches they share.
class LatticeCall {
 public:
  explicit LatticeCall(const LatticeQuery& query)
      : parse_(query.parse),
        cancel_(query.cancel),
        sources_(query.handle),
        inventory_(*sources_.engine.chinese->inventory),
        keys_(sources_.engine.translit_keys),
        index_(keys_.prefix_index()),
        width_(query.input_length()),
        letter_penalty_(parse_.key_count() == 1 ? -0.7 : -2.0),
        replay_below_(query.replay_below),
        state_budget_(query.state_budget) {}

  // Builds the row, resuming the last key's search of it when one is offered and fits, and
  // leaves the replay of its own search in `replay` (null when it cannot be resumed) and what
  // the arcs and the replay point into in `storage`.
  Result<void> build_row(std::uint16_t p, const RowResume& resume, std::vector<LatticeArc>& row,
                         std::vector<LatticeArc>& initial, std::shared_ptr<const RowReplay>& replay,
                         std::shared_ptr<const RowStorage>& storage);
  // How far the last row built read the parse (RowExtent).
  std::uint16_t expanded() const { return expanded_; }
  bool resumed() const { return resumed_; }
  std::uint16_t reach() const { return reach_; }

 private:
  // `unsure` when the budget ran out, so that another search may go further; `abandoned` when a
  // resumed search could part from a fresh one, which then runs instead.
  enum class Search : std::uint8_t { sure, unsure, abandoned };
  // Runs the row's search; a resumed one pushes the replayed states below the resume limit again
  // and takes their expansions from the replay, and is abandoned where it could part from a
  // fresh search.
  Result<Search> search_row(std::uint16_t p, const RowResume* resume, RowReplay* record);
  Result<void> row_start_tails(std::uint16_t p);
  // Edges ending below min_end are left out: a replayed pop's arcs and children there are kept.
  Result<void> expand(std::uint16_t p, const SearchState& s, std::vector<SearchState>& heap,
                      std::uint16_t min_end = 0);
  void record_pop(const SearchState& s, RowReplay& record) const;
  // Notes a state pushed below the record's bound, and its entry in the state.
  void record_push(SearchState& s, RowReplay& record) const;
  // The replay's pushed state `at`, to push again in its place.
  SearchState pushed_again(const RowReplay& replay, std::uint32_t at) const;
  // The replay's pop `at` as this search's state, its path sharing the links of its parent's.
  SearchState replayed_state(const RowReplay& replay, std::uint32_t at, std::uint32_t recorded);
  Result<void> inner_tails(std::uint16_t p, const SearchState& s);
  const SyllableSet& node_syllables(std::uint32_t node);
  const SyllableSet& text_syllables(std::string_view text);
  bool edge_is_exact(const SyllableEdge& e, std::string_view spelling) const;
  Result<double> range_estimate(std::uint64_t lo, std::uint64_t hi);
  RowArcMap& map_for(bool nonplain) { return nonplain ? irregular_ : plain_; }

  const KeyParse& parse_;
  const CancelFlag* cancel_;
  LatticeSources sources_;
  const SyllableInventory& inventory_;
  const TranslitKeyList& keys_;
  const LexicalPrefixIndex& index_;
  const std::size_t width_;
  const double letter_penalty_;
  const std::uint16_t replay_below_;
  const std::size_t state_budget_;
  std::uint16_t expanded_ = 0;
  std::uint16_t reach_ = 0;
  std::uint16_t pop_reach_ = 0;  // of the last expansion
  bool resumed_ = false;          // the last row built

  // The row's own: what its arcs and replay point into.
  std::shared_ptr<RowStorage> storage_;
  // Reused from row to row. The links and texts first: the arcs and states below point into them.
  SegmentLinks links_;
  StableRuns<char> path_texts_;  // of the row's states and arcs until its finish keeps the arcs'
  RowArcMap plain_;
  RowArcMap irregular_;
  std::vector<SearchState> heap_;
  std::vector<SegmentChain> replayed_chains_;  // by the resumed replay's pops, as they are replayed
  SeenPaths seen_;
  FlatMemo<std::uint32_t, SyllableSet, NodeHash> node_sets_;
  TextMap<SyllableSet> text_sets_;
  FlatMemo<std::pair<std::uint64_t, std::uint64_t>, double, RangeHash> estimates_;
  struct WordReading {
    std::uint32_t word;
    double prior;  // of the word read as the edge's path text
    std::uint32_t entry;  // key entry, kNoKeyEntry for a reading word
  };
  std::vector<WordReading> words_;  // reused per edge
  std::string text_buffer_;           // reused per edge
  std::vector<const InputSegment*> read_;  // reused per resumed row
};

Result<void> LatticeCall::build_row(std::uint16_t p, const RowResume& resume, std::vector<LatticeArc>& row,
                                    std::vector<LatticeArc>& initial, std::shared_ptr<const RowReplay>& replay,
                                    std::shared_ptr<const RowStorage>& storage) {
  storage_ = std::make_shared<RowStorage>();
  storage_->hold(parse_.segments);
  auto record = replay_below_ > p ? std::make_shared<RowReplay>() : nullptr;
  if (record) record->below = replay_below_;
  const bool resumable = resume.replay != nullptr && resume.limit > p;
  auto searched = search_row(p, resumable ? &resume : nullptr, record.get());
  if (!searched) return std::unexpected(std::move(searched.error()));
  const bool resumed = resumable && *searched != Search::abandoned;
  resumed_ = resumed;
  if (*searched == Search::abandoned) {
    if (record) {
      *record = RowReplay();
      record->below = replay_below_;
    }
    searched = search_row(p, nullptr, record.get());
    if (!searched) return std::unexpected(std::move(searched.error()));
  }
  if (*searched != Search::sure) record.reset();
  const std::size_t row_before = row.size();
  const std::size_t initial_before = initial.size();
  auto plain = finish_lattice_row(sources_, plain_, irregular_, p, row, initial, *storage_, cancel_);
  if (!plain) return std::unexpected(std::move(plain.error()));
  PlainArcCounts counts = *plain;
  if (resumed) {
    counts.arcs = splice_kept_arcs(resume.arcs, resume.replay->plain_arcs, resume.limit, row, row_before, plain->arcs);
    counts.initial = splice_kept_arcs(resume.initial, resume.replay->plain_initial, resume.limit, initial,
                                      initial_before, plain->initial);
    move_arcs_into(std::span(row).subspan(row_before), *storage_);
    move_arcs_into(std::span(initial).subspan(initial_before), *storage_);
  }
  if (record) {
    record->plain_arcs = counts.arcs;
    record->plain_initial = counts.initial;
  }
  // The replayed states and the kept arcs read the last key's segments.
  if (resumed && resume.storage != nullptr) {
    segments_read(std::span(row).subspan(row_before), std::span(initial).subspan(initial_before), record.get(),
                  read_);
    storage_->hold_segments_of(*resume.storage, read_);
  }
  replay = std::move(record);
  storage = std::move(storage_);
  return {};
}

Result<LatticeCall::Search> LatticeCall::search_row(std::uint16_t p, const RowResume* resume, RowReplay* record) {
  plain_.clear();
  irregular_.clear();
  heap_.clear();
  links_.clear();
  path_texts_.clear();
  expanded_ = p;
  reach_ = p;
  if (auto done = row_start_tails(p); !done) return std::unexpected(std::move(done.error()));

  std::vector<SearchState>& heap = heap_;
  seen_.clear();
  const RowReplay* replay = resume != nullptr ? resume->replay : nullptr;
  const std::uint16_t limit = replay != nullptr ? resume->limit : 0;
  if (replay != nullptr) replayed_chains_.assign(replay->pops.size(), nullptr);
  std::size_t next_pop = 0;  // the replay's next pop below the limit
  const auto replay_left = [&] {
    while (replay != nullptr && next_pop < replay->pops.size() && replay->pops[next_pop].position >= limit) ++next_pop;
    return replay != nullptr && next_pop < replay->pops.size();
  };
  const auto heap_less = [](const SearchState& a, const SearchState& b) { return expanded_before(b, a); };
  const auto push_from = [&](std::size_t before) {
    for (std::size_t i = before; i < heap.size(); ++i) {
      if (record != nullptr && heap[i].position < record->below) record_push(heap[i], *record);
      std::push_heap(heap.begin(), heap.begin() + i + 1, heap_less);
    }
  };
  if (replay != nullptr) {
    heap.push_back(pushed_again(*replay, 0));
  } else {
    SearchState root;
    root.position = p;
    root.lo = 0;
    root.hi = keys_.size();
    heap.push_back(std::move(root));
  }
  push_from(0);
  std::size_t budget = state_budget_;
  Search outcome = Search::sure;
  while (!heap.empty()) {
    if (is_cancelled(cancel_)) return lattice_cancel();
    if (budget == 0) {
      // A replay cut short would leave the kept arcs below the limit with writes they lack.
      if (replay_left()) return Search::abandoned;
      outcome = Search::unsure;
      break;
    }
    std::pop_heap(heap.begin(), heap.end(), heap_less);
    SearchState s = std::move(heap.back());
    heap.pop_back();
    if (!seen_.insert({s.position, s.text, s.flags.nonplain, s.flags.kind2, s.flags.cls})) continue;
    --budget;
    const RowReplay::Pop* pop = nullptr;
    if (s.replayed != RowReplay::kNotExpanded) {
      // The arcs kept below the limit hold the writes of the last search's order of pops.
      if (!replay_left() || replay->pushes[s.replayed].pop != next_pop) return Search::abandoned;
      pop = &replay->pops[next_pop];
      s = replayed_state(*replay, static_cast<std::uint32_t>(next_pop++), s.recorded);
    }
    const bool recorded = record != nullptr && s.position < record->below;
    if (recorded) record_pop(s, *record);
    if (s.depth >= kMaxPathSyllables) continue;
    const std::size_t before = heap.size();
    if (pop != nullptr) {
      expanded_ = std::max(expanded_, pop->position);
      reach_ = std::max(reach_, pop->reach);
      // Its children below the limit first, as its edges go by end.
      for (std::uint32_t k = pop->pushes_at; k < pop->pushes_at + pop->push_count; ++k) {
        if (replay->pushes[k].position < limit) heap.push_back(pushed_again(*replay, k));
      }
      if (auto done = expand(p, s, heap, limit); !done) return std::unexpected(std::move(done.error()));
      if (recorded) record->pops.back().reach = pop->reach;
    } else {
      if (auto done = expand(p, s, heap); !done) return std::unexpected(std::move(done.error()));
      if (recorded) record->pops.back().reach = pop_reach_;
    }
    if (recorded) record->pops.back().pushes_at = static_cast<std::uint32_t>(record->pushes.size());
    push_from(before);
    if (recorded) {
      RowReplay::Pop& made = record->pops.back();
      made.push_count = static_cast<std::uint32_t>(record->pushes.size()) - made.pushes_at;
    }
  }
  // Pops of the last search that this one never reached: its order parted from theirs.
  if (replay_left()) return Search::abandoned;
  return outcome;
}

void LatticeCall::record_push(SearchState& s, RowReplay& record) const {
  s.recorded = static_cast<std::uint32_t>(record.pushes.size());
  RowReplay::Push& push = record.pushes.emplace_back();
  push.text = storage_->keep_text(s.text);
  push.priority = s.priority;
  push.position = static_cast<std::uint16_t>(s.position);
  push.nonplain = s.flags.nonplain;
  push.kind2 = s.flags.kind2;
  push.cls = s.flags.cls;
  // Pushes below the bound follow their parent's pop, which is recorded as it lies lower still.
  if (!record.pops.empty()) push.from = static_cast<std::uint32_t>(record.pops.size() - 1);
}

SearchState LatticeCall::pushed_again(const RowReplay& replay, std::uint32_t at) const {
  const RowReplay::Push& push = replay.pushes[at];
  SearchState s;
  s.text = push.text;
  s.priority = push.priority;
  s.position = push.position;
  s.flags.nonplain = push.nonplain;
  s.flags.kind2 = push.kind2;
  s.flags.cls = push.cls;
  s.replayed = at;
  return s;
}

void LatticeCall::record_pop(const SearchState& s, RowReplay& record) const {
  RowReplay::Pop& pop = record.pops.emplace_back();
  const bool pushed = s.recorded != RowReplay::kNotExpanded;
  // Its push kept the same spelling in this storage.
  pop.text = pushed ? record.pushes[s.recorded].text : storage_->keep_text(s.text);
  pop.on_index = s.on_index;
  pop.node = s.node;
  pop.position = static_cast<std::uint16_t>(s.position);
  pop.reach = pop.position;
  pop.ends = s.ends;
  pop.score = s.score;
  pop.priority = s.priority;
  pop.depth = s.depth;
  pop.lo = s.lo;
  pop.hi = s.hi;
  pop.flags = s.flags;
  if (pushed) {
    record.pushes[s.recorded].pop = static_cast<std::uint32_t>(record.pops.size() - 1);
    pop.parent = record.pushes[s.recorded].from;
  }
  pop.segment = s.segments != nullptr ? s.segments->segment : nullptr;
}

SearchState LatticeCall::replayed_state(const RowReplay& replay, std::uint32_t at, std::uint32_t recorded) {
  const RowReplay::Pop& pop = replay.pops[at];
  SearchState s;
  s.recorded = recorded;
  s.text = pop.text;
  s.on_index = pop.on_index;
  s.node = pop.node;
  s.position = pop.position;
  s.ends = pop.ends;
  s.score = pop.score;
  s.priority = pop.priority;
  s.depth = pop.depth;
  s.lo = pop.lo;
  s.hi = pop.hi;
  s.flags = pop.flags;
  // A replayed pop's parent was replayed before it: it pushed it.
  if (pop.segment != nullptr) {
    const SegmentChain parent = pop.parent != RowReplay::kNotExpanded ? replayed_chains_[pop.parent] : nullptr;
    s.segments = links_.extend(parent, pop.segment);
  }
  replayed_chains_[at] = s.segments;
  return s;
}

Result<void> LatticeCall::row_start_tails(std::uint16_t p) {
  for (const std::string& tail : syllable_at_key_position(inventory_, parse_, p)) {
    if (is_cancelled(cancel_)) return lattice_cancel();
    OpenTailArcs arcs;
    arcs.typed = tail;
    arcs.start = p;
    arcs.end = static_cast<std::uint16_t>(width_);
    arcs.base = 0.0;
    arcs.letter_penalty = letter_penalty_;
    arcs.lo = 0;
    arcs.hi = keys_.size();
    arcs.flags.cls = kClassInexact;
    arcs.segments = links_.extend(nullptr, storage_->hold(admit_open_layout_spans(parse_, inventory_, p, tail)));
    if (auto done = emit_open_tail_arcs(sources_, arcs, plain_, path_texts_, cancel_); !done) return done;
  }
  return {};
}

Result<void> LatticeCall::inner_tails(std::uint16_t p, const SearchState& s) {
  for (const std::string& tail : syllable_at_key_position(inventory_, parse_, s.position)) {
    if (is_cancelled(cancel_)) return lattice_cancel();
    std::string typed;
    typed.reserve(s.text.size() + 1 + tail.size());
    typed.append(s.text).append(1, '\'').append(tail);
    OpenTailArcs arcs;
    arcs.typed = typed;
    arcs.start = p;
    arcs.end = static_cast<std::uint16_t>(width_);
    arcs.base = s.score;
    arcs.letter_penalty = letter_penalty_;
    arcs.lo = s.lo;
    arcs.hi = s.hi;
    arcs.ends = std::span(s.ends).first(s.depth);
    arcs.flags = s.flags;
    arcs.flags.cls |= kClassInexact;
    arcs.segments =
        links_.extend(s.segments, storage_->hold(admit_open_layout_spans(parse_, inventory_, s.position, tail)));
    if (auto done = emit_open_tail_arcs(sources_, arcs, map_for(s.flags.nonplain != 0), path_texts_, cancel_); !done) {
      return done;
    }
  }
  return {};
}

const SyllableSet& LatticeCall::node_syllables(std::uint32_t node) {
  if (const SyllableSet* found = node_sets_.find(node)) return *found;
  SyllableSet set;
  const std::size_t first = index_.node_at(node).first_child;
  const std::size_t last = index_.node_at(node + 1).first_child;
  for (std::size_t j = first; j < last; ++j) {
    const std::uint32_t code = index_.child_label_at(j);
    for (std::size_t i = index_.code_row_start(code); i < index_.code_row_start(code + 1); ++i) {
      set.set(index_.syllable_id_at(i));
    }
  }
  return node_sets_.add(node, set);
}

const SyllableSet& LatticeCall::text_syllables(std::string_view text) {
  auto found = text_sets_.find(text);
  if (found != text_sets_.end()) return found->second;
  SyllableSet set;
  std::string prefix(text);
  prefix += '\'';
  const auto list = sources_.readings.spellings();
  for (std::size_t i = sources_.readings.spelling_lower_bound(prefix); i < list.size(); ++i) {
    const std::string_view s = list[i].first;
    if (!s.starts_with(prefix)) break;
    std::string_view piece = s.substr(prefix.size());
    piece = piece.substr(0, piece.find('\''));
    for (SyllableId id : inventory_.syllables_for_key(ChineseInputLayout::letters, piece)) {
      if (id < set.size()) set.set(id);
    }
  }
  return text_sets_.emplace(std::string(text), set).first->second;
}

bool LatticeCall::edge_is_exact(const SyllableEdge& e, std::string_view spelling) const {
  if (spelling.size() == 1) return true;
  const auto separators = parse_.separator_positions();
  if (std::binary_search(separators.begin(), separators.end(), e.start) ||
      std::binary_search(separators.begin(), separators.end(), e.end)) {
    return false;
  }
  const std::size_t first = count_u16_below(separators, e.start);
  const std::size_t last = std::min(count_u16_below(separators, e.end), parse_.exact.size());
  if (first >= last) return false;
  return std::all_of(parse_.exact.begin() + static_cast<std::ptrdiff_t>(first),
                     parse_.exact.begin() + static_cast<std::ptrdiff_t>(last), [](std::uint8_t x) { return x != 0; });
}

Result<double> LatticeCall::range_estimate(std::uint64_t lo, std::uint64_t hi) {
  if (const double* found = estimates_.find({lo, hi})) return *found;
  const std::optional<double> estimate = best_prior_in_range(sources_.engine, lo, hi, cancel_);
  if (!estimate) return lattice_cancel();
  return estimates_.add({lo, hi}, *estimate);
}

Result<void> LatticeCall::expand(std::uint16_t p, const SearchState& s, std::vector<SearchState>& heap,
                                 std::uint16_t min_end) {
  const std::size_t q = s.position;
  const std::string_view t = s.text;
  expanded_ = std::max(expanded_, static_cast<std::uint16_t>(q));
  reach_ = std::max(reach_, expanded_);
  pop_reach_ = static_cast<std::uint16_t>(q);
  if (s.depth > 0 && q < width_) {
    if (auto done = inner_tails(p, s); !done) return done;
  }
  if (q >= parse_.node_edges.size()) return {};
  const std::span<const SyllableEdge> edges = parse_.edges_from(q);

  const SyllableSet* index_set = nullptr;
  const SyllableSet* reading_set = nullptr;
  const bool filtered = s.depth > 0 && edges.size() >= kFilterEdgeCount;
  if (filtered) {
    static const SyllableSet kNone;
    index_set = s.on_index ? &node_syllables(s.node) : &kNone;
    reading_set = sources_.readings.has_words() ? &text_syllables(t) : &kNone;
  }

  for (const SyllableEdge& e : edges) {
    if (is_cancelled(cancel_)) return lattice_cancel();
    if (e.end < min_end) continue;
    if (e.syllable >= inventory_.syllables.size() || e.segment >= parse_.segments.size()) continue;
    if (filtered && !index_set->test(e.syllable) && !reading_set->test(e.syllable)) continue;
    const std::uint8_t kind = e.kind();
    const bool cross = kind == 1 || kind == 2;
    if (s.flags.nonplain && cross) continue;
    // Only from here on does the edge's end lead to reads of the parse.
    reach_ = std::max(reach_, e.end);
    pop_reach_ = std::max(pop_reach_, e.end);

    const std::string& spelling = inventory_.syllables[e.syllable];
    // The path's text is built in a reused buffer and placed only once an arc or a child needs it.
    std::string& next_text = text_buffer_;
    next_text.assign(t);
    if (!t.empty()) next_text += '\'';
    next_text.append(spelling);
    std::string_view text;
    auto shared_text = [&] {
      if (text.data() == nullptr) text = place_text(path_texts_, next_text);
      return text;
    };

    SyllableEnds ends = s.ends;
    ends[s.depth] = e.end;
    const double penalty = (((e.fuzzy ? kFuzzyPenalty : 0.0) + (e.partial() ? kPartialPenalty : 0.0)) +
                            (e.corrected() ? kCorrectedPenalty : 0.0)) +
                           (cross ? kCrossPenalty : 0.0);
    const double score = penalty + s.score;

    PathFlags flags = s.flags;
    flags.nonplain |= kind != 0 ? 1 : 0;
    flags.kind2 |= kind == 2 ? 1 : 0;
    flags.adjusted |= (e.partial() || e.corrected()) ? 1 : 0;
    flags.corrected |= e.corrected() ? 1 : 0;
    if (e.partial()) {
      flags.cls |= kClassPartial;
    } else if (spelling.size() >= 2 && !edge_is_exact(e, spelling)) {
      flags.cls |= kClassInexact;
    }

    // The index step: follow the child whose piece is exactly this syllable, else leave the index.
    bool on_index = false;
    std::uint32_t node = 0;
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    words_.clear();
    if (s.on_index && e.syllable < index_.syllable_count()) {
      const SyllableCodeRange codes = index_.syllable_range(e.syllable);
      const std::size_t first = index_.node_at(s.node).first_child;
      const std::size_t last = index_.node_at(s.node + 1).first_child;
      std::size_t a = first;
      std::size_t b = last;
      while (a < b) {
        const std::size_t mid = a + (b - a) / 2;
        if (index_.child_label_at(mid) < codes.lo) {
          a = mid + 1;
        } else {
          b = mid;
        }
      }
      if (codes.exact != 0 && a < last && index_.child_label_at(a) == codes.lo) {
        on_index = true;
        node = static_cast<std::uint32_t>(a + 1);
        const PrefixNode child = index_.node_at(node);
        lo = child.prefix_start;
        hi = child.prefix_end;
        const std::size_t exact_end =
            std::min<std::size_t>({child.exact_end, std::size_t{child.exact_start} + kIndexWordsPerNode, keys_.size()});
        for (std::size_t i = child.exact_start; i < exact_end; ++i) {
          words_.push_back({keys_.word_id_at(i), sources_.entry_prior(i), static_cast<std::uint32_t>(i)});
        }
      }
    }
    const auto spellings = sources_.readings.spellings();
    for (std::size_t i = sources_.readings.spelling_lower_bound(next_text);
         i < spellings.size() && spellings[i].first == next_text; ++i) {
      const std::uint32_t word = reading_word_id(spellings[i].second);
      words_.push_back({word, sources_.prior(word, next_text), kNoKeyEntry});
    }

    SegmentChain segments = nullptr;
    if (!words_.empty()) {
      segments = links_.extend(s.segments, &parse_.segments[e.segment]);
      RowArcMap::Span& span = map_for(flags.nonplain != 0).span(p, e.end);
      for (const WordReading& w : words_) {
        ArcDraft& arc = RowArcMap::arc(span, w.word, flags.cls);
        if (!search_reading_replaces(arc, next_text, w.prior, score, flags.kind2)) continue;
        arc.ends = ends;
        arc.segments = segments;
        arc.text = shared_text();
        arc.prior = w.prior;
        arc.entry = w.entry;
        arc.score = score;
        arc.flags = flags;
        arc.exact = score == 0.0 ? 1 : 0;
      }
    }

    if (e.end >= width_) continue;
    bool continued = false;
    if (sources_.readings.has_words()) {
      next_text += '\'';
      continued = sources_.readings.continues(next_text);
      next_text.pop_back();
    }
    if (lo >= hi && !continued) continue;
    double priority = score;
    if (!continued) {
      auto estimate = range_estimate(lo, hi);
      if (!estimate) return std::unexpected(std::move(estimate.error()));
      priority = score + *estimate;
    }
    SearchState child;
    child.text = shared_text();
    child.on_index = on_index;
    child.node = node;
    child.segments = segments ? segments : links_.extend(s.segments, &parse_.segments[e.segment]);
    child.position = e.end;
    child.ends = ends;
    child.score = score;
    child.priority = priority;
    child.depth = s.depth + 1;
    child.lo = lo;
    child.hi = hi;
    child.flags = flags;
    heap.push_back(std::move(child));
  }
  return {};
}

// The row at p in its own lists, with its extent and lattice order.
Result<void> build_kept_row(LatticeCall& call, const LatticeQuery& query, std::uint64_t p, KeptRow& row,
                            bool& resumed) {
  if (is_cancelled(query.cancel)) return lattice_cancel();
  if (p >= query.input_length()) return fail(std::string(kPositionBeyondInput));
  const RowResume resume = p < query.resume.size() ? query.resume[p] : RowResume{};
  auto done = call.build_row(static_cast<std::uint16_t>(p), resume, row.arcs, row.initial_arcs, row.replay,
                             row.storage);
  if (!done) return std::unexpected(std::move(done.error()));
  row.extent = RowExtent{static_cast<std::uint16_t>(p), call.expanded(), call.reach(),
                         static_cast<std::uint32_t>(row.arcs.size()),
                         static_cast<std::uint32_t>(row.initial_arcs.size())};
  row.span_order = span_order_of(row.arcs);
  resumed = call.resumed();
  return {};
}

}  // namespace

Result<LatticeRows> build_lattice_rows(const LatticeQuery& query, std::span<const std::uint64_t> positions) {
  return build_lattice_rows_shared(query, positions, 1);
}

Result<LatticeRows> build_lattice_rows_shared(const LatticeQuery& query, std::span<const std::uint64_t> positions,
                                              std::size_t workers) {
  auto built = build_kept_rows(query, positions, workers);
  if (!built) return std::unexpected(std::move(built.error()));
  LatticeRows rows;
  rows.resumed = built->resumed;
  for (KeptRow& row : built->rows) {
    rows.arcs.insert(rows.arcs.end(), row.arcs.begin(), row.arcs.end());
    rows.initial_arcs.insert(rows.initial_arcs.end(), row.initial_arcs.begin(), row.initial_arcs.end());
    rows.extents.push_back(row.extent);
    rows.replays.push_back(std::move(row.replay));
    rows.storage.push_back(std::move(row.storage));
  }
  return rows;
}

Result<BuiltRows> build_kept_rows(const LatticeQuery& query, std::span<const std::uint64_t> positions,
                                  std::size_t workers) {
  BuiltRows built;
  if (positions.empty()) return built;
  const Engine& engine = *query.handle.engine;
  if (!engine.chinese || !engine.chinese->inventory || !engine.translit_keys.prefix_index().present()) {
    return fail(std::string(kMissingPrefixIndex));
  }
  built.rows.resize(positions.size());
  // Each row is built into its own lists, which the memo then keeps as they are.
  if (workers <= 1 || positions.size() < 2) {
    LatticeCall call(query);
    for (std::size_t i = 0; i < positions.size(); ++i) {
      bool resumed = false;
      if (auto done = build_kept_row(call, query, positions[i], built.rows[i], resumed); !done) {
        return std::unexpected(std::move(done.error()));
      }
      built.resumed += resumed ? 1 : 0;
    }
    return built;
  }
  std::vector<std::optional<std::string>> failures(positions.size());
  std::vector<std::uint8_t> resumed(positions.size(), 0);
  std::atomic<std::size_t> next{0};
  // Set at a failure: rows not taken yet are left, as only rows before the failure are answered.
  std::atomic<bool> stop{false};
  const auto take_rows = [&] {
    LatticeCall call(query);
    while (!stop.load(std::memory_order_relaxed)) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= positions.size()) break;
      bool row_resumed = false;
      if (auto done = build_kept_row(call, query, positions[i], built.rows[i], row_resumed); !done) {
        failures[i] = std::move(done.error());
        stop.store(true, std::memory_order_relaxed);
      }
      resumed[i] = row_resumed ? 1 : 0;
    }
  };
  const std::size_t helpers = std::min(std::max<std::size_t>(workers, 1), positions.size()) - 1;
  std::vector<std::exception_ptr> abnormal(helpers + 1);
  {
    WorkerScope<void> scope;
    for (std::size_t k = 0; k < helpers; ++k) {
      scope.spawn("lattice-rows-" + std::to_string(k + 1), [&, k]() -> Result<void> {
        try {
          take_rows();
        } catch (...) {
          abnormal[k + 1] = std::current_exception();
          stop.store(true, std::memory_order_relaxed);
        }
        return {};
      });
    }
    // A helper that could not be started leaves its rows to the others.
    try {
      take_rows();
    } catch (...) {
      abnormal[0] = std::current_exception();
      stop.store(true, std::memory_order_relaxed);
    }
    (void)scope.join_all();
  }
  for (const std::exception_ptr& thrown : abnormal) {
    if (thrown) std::rethrow_exception(thrown);
  }
  // Rows are taken in position order, so every row before a failed one was built in full.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (failures[i]) return fail(std::move(*failures[i]));
    if (is_cancelled(query.cancel)) return lattice_cancel();
    built.resumed += resumed[i];
  }
  return built;
}

}  // namespace tavn
