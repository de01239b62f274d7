// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/forward_search.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/ordered_chunks/pair_table.h"
#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/zh_realtime/forward_memo.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/successor_table.h"
#include "ime_core/zh_realtime/transition_lookup.h"

namespace tavn {
namespace {

constexpr std::size_t kMaxPositionRecords = kLaneWidth * kLaneCount;
// The pair table pays off only with this many records and arcs at one position.
constexpr std::size_t kPairTableMinRecords = 16;
constexpr std::size_t kPairTableMinArcs = 64;
constexpr std::uint8_t kSingleMode = 1;
constexpr std::uint8_t kSingleFlags = 4;
// Twice a lane's width: the lane is full of good sentences before the unsorted rest comes.
constexpr std::size_t kSortedEndingPairs = 2 * kLaneWidth;

using RecordSet = std::bitset<kMaxPositionRecords>;
constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

std::unexpected<std::string> cancelled() { return fail("cancelled"); }

constexpr std::uint64_t kNoContext = ~std::uint64_t{0};

// The one-word memo hits of a loop, counted into the transition state on the way out whichever
// way the loop ends, as if each had been counted where it happened.
struct MemoHits {
  explicit MemoHits(TransitionState& counted) : state(counted) {}
  MemoHits(const MemoHits&) = delete;
  MemoHits& operator=(const MemoHits&) = delete;
  ~MemoHits() { count_memo_hits(state, count); }

  TransitionState& state;
  std::uint64_t count = 0;
};

// The scratch of one position step, kept between steps so that its buffers are reused.
struct StepWork {
  std::vector<std::uint64_t> leaving;  // the arcs a step expands when not all of its position's
  std::vector<RecordId> records;
  // What every scored pair reads of a record, side by side.
  std::vector<double> raw_scores;
  std::vector<std::uint8_t> modes_of;
  std::vector<std::uint8_t> flags_of;
  std::vector<std::uint8_t> seed_of;  // 1 for a record of no arcs, which ends no sentence
  std::vector<std::uint64_t> contexts;  // per record, looked up on first need (kNoContext before)
  // The arcs leaving the position grouped by word: keyed holds word << 32 | outgoing index in
  // ascending order, so each arc finds its closed word and table column without a search.
  std::vector<std::uint64_t> keyed;
  std::vector<std::uint32_t> group_of;         // per outgoing index
  std::vector<std::uint32_t> closed_of_group;  // index into closed, or kNoIndex
  std::vector<std::uint32_t> column_of_group;  // table column, or kNoIndex
  std::vector<std::uint32_t> closed;           // ascending
  std::vector<RecordSet> successor_sets;       // per closed word
  // The explicit successors among the closed words, once per context and step: indexed by
  // context, the list's slot (kNoIndex when not asked yet); touched says which to reset.
  std::vector<std::uint32_t> successor_slot;
  std::vector<std::vector<std::uint32_t>> successor_lists;
  std::vector<std::uint64_t> touched;
  // Pair table: words word-major, rows by context in first-seen order.
  std::vector<double> table;
  std::vector<std::uint32_t> table_words;
  std::vector<std::uint64_t> table_contexts;
  std::vector<std::size_t> record_row;  // per record, its context's row in the table
  // Path views for the terms of a record that reaches the end.
  std::vector<std::uint64_t> path;
  std::vector<std::string_view> texts;
  std::vector<std::string_view> readings;
  std::vector<std::uint8_t> modes;
  std::vector<std::uint8_t> flags;
  PendingCodePoints pending;  // the code points of the record being made
  PathLanguageScratch language;
};

class ForwardSearch {
 public:
  ForwardSearch(RealtimeState& state, const CancelFlag* cancel)
      : state_(state), graph_(*state.graph), cancel_(cancel), last_(graph_.position_count) {}

  Result<ForwardResult> run();

 private:
  // Takes what the memo allows: the lanes before the resume position and the results of the arcs
  // that end there. Answers the resume position.
  std::uint64_t resume_from_memo();
  void refresh_memo();
  Result<void> step(std::uint64_t p);
  Result<std::uint64_t> context_of(std::size_t i);
  Result<void> mark_successors();
  Result<void> build_pair_table(const std::vector<std::uint64_t>& leaving);
  void group_arcs(const std::vector<std::uint64_t>& leaving);
  Result<void> expand(std::size_t j, std::uint64_t a);
  // Makes the record of a pair and offers it to its lane.
  Result<void> offer(RecordId id, std::uint64_t a, double total, std::uint8_t mode, std::uint8_t flags);
  Result<void> offer_ending_pairs();
  void keep_ending_pair(std::size_t lane, const EndingPair& pair);
  Result<double> end_bonus(RecordId record, const WordGraphArc& arc, std::uint8_t mode, std::uint8_t flags);
  // The new record, or kNoRecord for one at the end whose rank cannot reach the floor.
  Result<RecordId> extend(RecordId parent, std::uint64_t a, double total, double bonus, std::uint8_t mode,
                          std::uint8_t flags, double floor);
  // The views of the record's path with one more arc at its end.
  void fill_path_views(RecordId record, const WordGraphArc& next, bool with_bytes);

  RealtimeState& state_;
  const WordGraph& graph_;
  const CancelFlag* cancel_;
  const std::uint64_t last_;
  std::vector<PositionLanes> lanes_;
  // Per lane, the rank score a record must reach once the lane is full (-inf before), kept
  // beside the lanes so the admission test of every scored pair reads no record.
  std::vector<std::array<double, kLaneCount>> floors_;
  ForwardResult result_;
  std::vector<std::uint32_t> arc_scored_;  // per arc, for the memo
  // Per lane, the best totals of the pairs that end the input (a heap, worst on top) and the rest.
  EndingPairs ending_heads_;
  EndingPairs ending_;
  // Positions before it took their lanes from the memo; their steps expand only the arcs that
  // end at it or later.
  std::uint64_t resume_ = 0;
  RecordStore store_;
  StepWork work_;
};

Result<ForwardResult> ForwardSearch::run() {
  if (is_cancelled(cancel_)) return cancelled();
  // Ending pairs hold an arc in 32 bits; no graph of real keys comes near.
  if (graph_.outgoing.size() < last_ || graph_.admitted.size() != graph_.arcs.size() ||
      graph_.arcs.size() > std::numeric_limits<std::uint32_t>::max()) {
    return fail(std::string(kInvalidWordGraph));
  }
  lanes_.resize(last_ + 1);
  floors_.assign(last_ + 1, {});
  for (auto& floors : floors_) floors.fill(-std::numeric_limits<double>::infinity());
  result_.arc_best.assign(graph_.arcs.size(), std::nullopt);
  result_.position_best.assign(last_ + 1, std::nullopt);
  arc_scored_.assign(graph_.arcs.size(), 0);

  if (state_.forward_memo != nullptr) {
    std::swap(ending_, state_.forward_memo->ending);
    for (std::vector<EndingPair>& lane : ending_) lane.clear();
  }
  if (state_.forward_memo != nullptr && state_.read_forward_memo) resume_ = resume_from_memo();
  if (resume_ == 0) {
    SearchRecord seed;
    seed.previous_word = state_.transitions.left_context.previous;
    seed.last_word = state_.transitions.left_context.last;
    lane_insert(store_, lanes_[0][0], store_.add(seed), false);
  }

  for (std::uint64_t p = 0; p < last_; ++p) {
    if (auto done = step(p); !done) return std::unexpected(std::move(done.error()));
  }
  if (auto offered = offer_ending_pairs(); !offered) return std::unexpected(std::move(offered.error()));

  std::vector<RecordId> finals = collect_lane_records(store_, lanes_[last_]);
  sort_lane_records(store_, finals);
  if (is_cancelled(cancel_)) return cancelled();
  result_.final_records.reserve(finals.size());
  for (const RecordId id : finals) result_.final_records.push_back(store_.written(id));
  if (state_.forward_memo != nullptr) refresh_memo();
  return std::move(result_);
}

std::uint64_t ForwardSearch::resume_from_memo() {
  const ForwardMemo& memo = *state_.forward_memo;
  const ForwardResume resume = forward_resume_point(memo, state_);
  if (resume.position == 0) return 0;
  adopt_memo_lanes(memo, resume, store_, lanes_);
  for (std::size_t old = 0; old < resume.arc_of_old.size(); ++old) {
    const std::uint64_t a = resume.arc_of_old[old];
    if (a == kNoArc) continue;
    result_.arc_best[a] = memo.arc_best[old];
    arc_scored_[a] = memo.arc_scored[old];
    result_.expanded += memo.arc_scored[old];
  }
  return resume.position;
}

void ForwardSearch::refresh_memo() {
  ForwardMemo& memo = *state_.forward_memo;
  memo.graph = state_.graph;
  memo.last = last_;
  memo.first_non_exact = state_.first_non_exact;
  memo.parallel = state_.parallel;
  memo.left_context = state_.transitions.left_context;
  memo.store = std::move(store_);
  memo.lanes = std::move(lanes_);
  memo.arc_best = result_.arc_best;
  memo.arc_scored = std::move(arc_scored_);
  memo.ending = std::move(ending_);
}

Result<void> ForwardSearch::step(std::uint64_t p) {
  if (is_cancelled(cancel_)) return cancelled();
  StepWork& w = work_;
  const std::vector<std::uint64_t>* all = &graph_.outgoing[p];
  if (p < resume_) {
    w.leaving.clear();
    for (const std::uint64_t a : *all) {
      if (graph_.arcs[a].end >= resume_) w.leaving.push_back(a);
    }
    all = &w.leaving;
    // The memo's lanes expand nothing here: only their count and their best are read, which
    // needs no sort.
    if (all->empty()) {
      std::size_t k = 0;
      std::optional<RecordId> best;
      for (const Lane& lane : lanes_[p]) {
        k += lane.size;
        for (const RecordId id : lane) {
          if (!best || hypothesis_before(store_, id, *best)) best = id;
        }
      }
      if (!best) return {};
      result_.peak = std::max<std::uint64_t>(result_.peak, k);
      result_.position_best[p] = PositionBest{store_[*best].last_word, store_[*best].raw_score};
      return {};
    }
  }
  w.records.clear();
  // The lanes stay as they are: nothing enters them after their step, and the memo keeps them.
  for (const Lane& lane : lanes_[p]) w.records.insert(w.records.end(), lane.begin(), lane.end());
  sort_lane_records(store_, w.records);
  const std::size_t k = w.records.size();
  w.contexts.assign(k, kNoContext);
  w.table.clear();

  // A position no record reached has nothing to expand.
  if (k == 0) return {};
  w.raw_scores.clear();
  w.modes_of.clear();
  w.flags_of.clear();
  w.seed_of.clear();
  for (const RecordId id : w.records) {
    const SearchRecord& record = store_[id];
    w.raw_scores.push_back(record.raw_score);
    w.modes_of.push_back(record.mode);
    w.flags_of.push_back(record.flags);
    w.seed_of.push_back(record.depth == 0 ? 1 : 0);
  }
  result_.peak = std::max<std::uint64_t>(result_.peak, k);
  const SearchRecord& best = store_[w.records.front()];
  result_.position_best[p] = PositionBest{best.last_word, best.raw_score};

  const std::vector<std::uint64_t>& leaving = *all;
  if (leaving.size() >= kNoIndex) return fail(std::string(kInvalidWordGraph));
  group_arcs(leaving);
  if (!w.closed.empty()) {
    if (auto marked = mark_successors(); !marked) return marked;
  }
  if (state_.parallel && k >= kPairTableMinRecords && leaving.size() >= kPairTableMinArcs) {
    if (auto built = build_pair_table(leaving); !built) return built;
  }
  for (std::size_t j = 0; j < leaving.size(); ++j) {
    if (is_cancelled(cancel_)) return cancelled();
    if (auto expanded = expand(j, leaving[j]); !expanded) return expanded;
  }
  w.records.clear();
  return {};
}

void ForwardSearch::group_arcs(const std::vector<std::uint64_t>& leaving) {
  StepWork& w = work_;
  w.keyed.clear();
  for (std::size_t j = 0; j < leaving.size(); ++j) {
    w.keyed.push_back(std::uint64_t{graph_.arcs[leaving[j]].word} << 32 | j);
  }
  std::sort(w.keyed.begin(), w.keyed.end());
  w.group_of.resize(leaving.size());
  w.closed_of_group.clear();
  w.closed.clear();
  std::uint32_t group_word = 0;
  for (const std::uint64_t key : w.keyed) {
    const auto word = static_cast<std::uint32_t>(key >> 32);
    const auto j = static_cast<std::uint32_t>(key);
    if (w.closed_of_group.empty() || word != group_word) {
      w.closed_of_group.push_back(kNoIndex);
      group_word = word;
    }
    const std::size_t group = w.closed_of_group.size() - 1;
    w.group_of[j] = static_cast<std::uint32_t>(group);
    if (graph_.admitted[leaving[j]] == 0 && w.closed_of_group[group] == kNoIndex) {
      w.closed_of_group[group] = static_cast<std::uint32_t>(w.closed.size());
      w.closed.push_back(word);
    }
  }
  w.successor_sets.assign(w.closed.size(), RecordSet());
}

Result<std::uint64_t> ForwardSearch::context_of(std::size_t i) {
  std::uint64_t& known = work_.contexts[i];
  if (known != kNoContext) return known;
  const SearchRecord& record = store_[work_.records[i]];
  auto context = word_transition_lookup(state_.transitions, WordHistory{record.previous_word, record.last_word},
                                        record.depth == 0, cancel_);
  if (!context) return context;
  known = *context;
  return *context;
}

Result<void> ForwardSearch::mark_successors() {
  StepWork& w = work_;
  for (const std::uint64_t context : w.touched) w.successor_slot[context] = kNoIndex;
  w.touched.clear();
  std::size_t lists = 0;
  for (std::size_t i = 0; i < w.records.size(); ++i) {
    if (is_cancelled(cancel_)) return cancelled();
    auto context = context_of(i);
    if (!context) return std::unexpected(std::move(context.error()));
    if (w.successor_slot.size() <= *context) w.successor_slot.resize(*context + 1, kNoIndex);
    std::uint32_t& slot = w.successor_slot[*context];
    if (slot == kNoIndex) {
      TransitionContext& record = state_.transitions.contexts[*context];
      if (record.successors == nullptr) {
        auto table = build_successor_table(state_.transitions.query, state_.transitions.evidence.query, record, cancel_);
        if (!table) return std::unexpected(std::move(table.error()));
        record.successors = std::move(*table);
      }
      auto answer = explicit_successors(*record.successors, w.closed, cancel_);
      if (!answer) return std::unexpected(std::move(answer.error()));
      if (w.successor_lists.size() <= lists) w.successor_lists.emplace_back();
      w.successor_lists[lists] = std::move(*answer);
      slot = static_cast<std::uint32_t>(lists++);
      w.touched.push_back(*context);
    }
    // Both lists ascend and the answer is drawn from the closed words.
    std::size_t c = 0;
    for (const std::uint32_t word : w.successor_lists[slot]) {
      while (c < w.closed.size() && w.closed[c] < word) ++c;
      if (c < w.closed.size() && w.closed[c] == word) w.successor_sets[c].set(i);
    }
  }
  return {};
}

Result<void> ForwardSearch::build_pair_table(const std::vector<std::uint64_t>& leaving) {
  StepWork& w = work_;
  w.table_words.clear();
  w.column_of_group.assign(w.closed_of_group.size(), kNoIndex);
  for (std::size_t j = 0; j < leaving.size(); ++j) {
    if (graph_.admitted[leaving[j]] == 0) continue;
    std::uint32_t& column = w.column_of_group[w.group_of[j]];
    if (column != kNoIndex) continue;
    column = static_cast<std::uint32_t>(w.table_words.size());
    w.table_words.push_back(graph_.arcs[leaving[j]].word);
  }
  if (w.table_words.empty()) return {};
  w.table_contexts.clear();
  w.record_row.assign(w.records.size(), 0);
  for (std::size_t i = 0; i < w.records.size(); ++i) {
    if (is_cancelled(cancel_)) return cancelled();
    auto context = context_of(i);
    if (!context) return std::unexpected(std::move(context.error()));
    const auto seen = std::find(w.table_contexts.begin(), w.table_contexts.end(), *context);
    w.record_row[i] = static_cast<std::size_t>(seen - w.table_contexts.begin());
    if (seen == w.table_contexts.end()) w.table_contexts.push_back(*context);
  }
  if (w.table_contexts.size() * w.table_words.size() < kPairTableMinEntries) return {};
  const auto contexts = context_records(state_.transitions, w.table_contexts);
  auto table = pair_table_parallel(state_.transitions, contexts, w.table_words, cancel_);
  if (!table) return std::unexpected(std::move(table.error()));
  w.table = std::move(*table);
  return {};
}

Result<void> ForwardSearch::expand(std::size_t j, std::uint64_t a) {
  StepWork& w = work_;
  const WordGraphArc& arc = graph_.arcs[a];
  const std::uint64_t e = arc.end;
  if (e > last_ || e <= arc.start) return fail(std::string(kInvalidWordGraph));
  const bool admitted = graph_.admitted[a] != 0;
  const std::optional<std::uint64_t>& b = state_.first_non_exact;
  const bool crossing = b && *b >= arc.start && *b < e;

  const std::uint32_t group = w.group_of[j];
  const RecordSet* successors = nullptr;
  if (!admitted) {
    successors = &w.successor_sets[w.closed_of_group[group]];
    if (!crossing && successors->none()) return {};
  }
  // A closed arc whose word an admitted arc shares reads the table too.
  const std::uint32_t column = w.table.empty() ? kNoIndex : w.column_of_group[group];

  // The best total and the counts stay local until the arc is done.
  double best = result_.arc_best[a].value_or(-std::numeric_limits<double>::infinity());
  std::uint64_t scored = 0;
  MemoHits memo_hits(state_.transitions);
  const bool at_end = e == last_;
  for (std::size_t i = 0; i < w.records.size(); ++i) {
    if (is_cancelled(cancel_)) return cancelled();
    const bool permitted = admitted || successors->test(i);
    if (!permitted && !crossing) continue;

    double transition = 0.0;
    if (column != kNoIndex) {
      ++state_.transitions.counters.requests;
      transition = w.table[column * w.table_contexts.size() + w.record_row[i]];
    } else {
      std::uint64_t context = w.contexts[i];
      if (context == kNoContext) {
        auto looked_up = context_of(i);
        if (!looked_up) return std::unexpected(std::move(looked_up.error()));
        context = *looked_up;
      }
      // The flag was checked at the top of this pair.
      if (const double* memo = peek_memoised_transition_score(state_.transitions, context, arc.word)) {
        transition = *memo;
        ++memo_hits.count;
      } else {
        auto score = transition_score(state_.transitions, context, arc.word, cancel_);
        if (!score) return std::unexpected(std::move(score.error()));
        transition = *score;
      }
    }
    double total = transition + w.raw_scores[i];
    if (!std::isfinite(total)) return fail(kNonfiniteText);
    total += arc.bonus;
    if (!std::isfinite(total)) return fail(kNonfiniteText);
    best = total > best ? total : best;
    ++scored;

    if (!permitted) continue;
    const RecordId id = w.records[i];
    const std::uint8_t mode = w.modes_of[i] | arc.mode;
    const std::uint8_t flags = w.flags_of[i] | arc.flags;
    const std::size_t lane = lane_of(mode, flags);
    if (at_end) {
      // Paths of one arc are not the search's sentences.
      if (w.seed_of[i] == 0) keep_ending_pair(lane, {total, id, static_cast<std::uint32_t>(a)});
      continue;
    }
    // No end bonus applies inside the input, so the floor alone turns the pair away, as offer would.
    if (total < floors_[e][lane]) continue;
    if (auto offered = offer(id, a, total, mode, flags); !offered) return offered;
  }
  if (scored > 0) {
    result_.arc_best[a] = best;
    result_.expanded += scored;
    arc_scored_[a] = static_cast<std::uint32_t>(scored);
  }
  return {};
}

Result<void> ForwardSearch::offer(RecordId id, std::uint64_t a, double total, std::uint8_t mode, std::uint8_t flags) {
  const WordGraphArc& arc = graph_.arcs[a];
  const std::uint64_t e = arc.end;
  const std::size_t lane_index = lane_of(mode, flags);
  double& floor = floors_[e][lane_index];
  double bonus = 0.0;
  if (mode == kSingleMode && e == last_ && flags == kSingleFlags) {
    auto computed = end_bonus(id, arc, mode, flags);
    if (!computed) return std::unexpected(std::move(computed.error()));
    bonus = *computed;
  }
  // The optimistic bound: the terminal terms can add at most the bonus.
  if (std::max(bonus, 0.0) + total < floor) return {};

  auto made = extend(id, a, total, bonus, mode, flags, floor);
  if (!made) return std::unexpected(std::move(made.error()));
  if (*made == kNoRecord) return {};
  // A record no lane takes is never read again: the store takes it back.
  if (store_[*made].rank_score >= floor) {
    Lane& lane = lanes_[e][lane_index];
    if (!lane_insert(store_, lane, *made, e == last_)) store_.drop_last();
    if (lane.size >= kLaneWidth) floor = store_[lane.back()].rank_score;
  } else {
    store_.drop_last();
  }
  return {};
}

constexpr auto kBetterEndingPair = [](const EndingPair& x, const EndingPair& y) { return x.total > y.total; };

// The head is a heap with its worst total on top, so a pair below the head costs one comparison.
void ForwardSearch::keep_ending_pair(std::size_t lane, const EndingPair& pair) {
  std::vector<EndingPair>& head = ending_heads_[lane];
  if (head.size() < kSortedEndingPairs) {
    head.push_back(pair);
    std::push_heap(head.begin(), head.end(), kBetterEndingPair);
    return;
  }
  if (!(pair.total > head.front().total)) {
    ending_[lane].push_back(pair);
    return;
  }
  std::pop_heap(head.begin(), head.end(), kBetterEndingPair);
  ending_[lane].push_back(head.back());
  head.back() = pair;
  std::push_heap(head.begin(), head.end(), kBetterEndingPair);
}

// A lane keeps the best of what it is offered whatever the order, so the pairs that end the input
// go lane by lane, each lane's best totals first: the lane fills with good sentences early and its
// floor turns most of the rest away before their sentences are segmented for the language term.
// Only the head of each lane is sorted; the rest need no order once the floor stands.
Result<void> ForwardSearch::offer_ending_pairs() {
  // Only the lane of single characters can earn an end bonus; in the others the floor alone
  // turns a pair away, as offer would, without reading its record or arc.
  constexpr std::size_t kBonusLane = lane_of(kSingleMode, kSingleFlags);
  const auto layout = static_cast<std::uint32_t>(state_.layout);
  for (std::size_t l = 0; l < kLaneCount; ++l) {
    std::vector<EndingPair>& head = ending_heads_[l];
    std::sort(head.begin(), head.end(), kBetterEndingPair);
    const double& floor = floors_[last_][l];
    for (const std::vector<EndingPair>* pairs : {&head, &ending_[l]}) {
      for (const EndingPair& pair : *pairs) {
        if (is_cancelled(cancel_)) return cancelled();
        if (l != kBonusLane && pair.total < floor) continue;
        const SearchRecord& record = store_[pair.record];
        // Even its largest end bonus would leave the pair below the floor, so offer would turn it
        // away after reading its path for the bonus.
        if (l == kBonusLane && single_character_bonus_ceiling(layout, record.depth + 1) + pair.total < floor) continue;
        const WordGraphArc& arc = graph_.arcs[pair.arc];
        const auto mode = static_cast<std::uint8_t>(record.mode | arc.mode);
        const auto flags = static_cast<std::uint8_t>(record.flags | arc.flags);
        if (auto offered = offer(pair.record, pair.arc, pair.total, mode, flags); !offered) return offered;
      }
    }
  }
  return {};
}

void ForwardSearch::fill_path_views(RecordId record, const WordGraphArc& next, bool with_bytes) {
  StepWork& w = work_;
  store_.path(record, w.path);
  w.texts.clear();
  w.readings.clear();
  w.modes.clear();
  w.flags.clear();
  const auto add = [&](const WordGraphArc& arc) {
    w.texts.push_back(arc.text);
    if (!with_bytes) return;
    w.readings.push_back(arc.reading);
    w.modes.push_back(arc.mode);
    w.flags.push_back(arc.flags);
  };
  for (const std::uint64_t index : w.path) add(graph_.arcs[index]);
  add(next);
}

Result<double> ForwardSearch::end_bonus(RecordId record, const WordGraphArc& arc, std::uint8_t mode,
                                        std::uint8_t flags) {
  StepWork& w = work_;
  fill_path_views(record, arc, true);
  auto bonus = single_character_bonus(state_.transitions.query, static_cast<std::uint32_t>(state_.layout), mode,
                                      flags, w.texts, w.readings, w.modes, w.flags);
  if (!bonus) return bonus;
  if (!std::isfinite(*bonus)) return fail(kNonfiniteText);
  return *bonus;
}

Result<RecordId> ForwardSearch::extend(RecordId parent, std::uint64_t a, double total, double bonus,
                                       std::uint8_t mode, std::uint8_t flags, double floor) {
  const WordGraphArc& arc = graph_.arcs[a];
  const std::size_t pending_end = store_.pending_end();
  const bool at_end = arc.end == last_;
  const SearchRecord& record = store_[parent];
  SearchRecord next;
  next.parent = parent;
  next.depth = record.depth + 1;
  next.arc = a;
  next.previous_word = record.last_word;
  next.last_word = arc.word;
  next.raw_score = total;
  next.rank_score = total;
  next.single_character = record.single_character && count_char_starts(arc.text) == 1;
  next.mode = mode;
  next.flags = flags;
  next.text_begin = store_.text_end();
  store_.append_text_of(record);
  if (state_.traditional == nullptr) {
    store_.append_text(arc.text);
  } else {
    PendingCodePoints& pending = work_.pending;
    const auto held = store_.pending(record);
    pending.assign(held.begin(), held.end());
    auto piece = convert_display_text(state_.traditional, pending, arc.text, cancel_);
    if (!piece) return std::unexpected(std::move(piece.error()));
    store_.append_text(*piece);
    if (at_end) {
      auto tail = flush_display_text(state_.traditional, pending, cancel_);
      if (!tail) return std::unexpected(std::move(tail.error()));
      store_.append_text(*tail);
      pending.clear();
    }
    next.pending_size = static_cast<std::uint32_t>(pending.size());
    next.pending_begin = store_.append_pending(pending);
  }
  next.text_size = static_cast<std::uint32_t>(store_.text_end() - next.text_begin);
  if (at_end) {
    const WholeWordTexts* whole = whole_word_sets(state_).by_flag[flags & 1];
    const bool penalised =
        next.single_character && whole != nullptr && !whole->empty() && !whole->contains(store_.text(next));
    // The path term is at most 0 and rounding keeps order, so the rank is at most this; a record
    // that cannot reach the floor is dropped before its sentence is segmented.
    const double reach = penalised ? (total - kSingleCharacterPenalty) + bonus : total + bonus;
    if (reach < floor) {
      store_.take_back(next.text_begin, pending_end);
      return kNoRecord;
    }
    fill_path_views(parent, arc, false);
    const Engine& engine = *state_.transitions.query.engine;
    const bool memo = state_.forward_memo != nullptr && state_.engine.engine.get() == &engine;
    const PathLanguageTerm lm = memo ? state_.forward_memo->language.term(state_.engine.engine, work_.texts, cancel_)
                                     : path_language_term(engine, work_.texts, cancel_, work_.language);
    if (lm.cancelled) return cancelled();
    TerminalTerms terms;
    terms.slots[terms.count++] = {false, lm.value};
    if (penalised) terms.slots[terms.count++] = {true, kSingleCharacterPenalty};
    terms.slots[terms.count++] = {false, bonus};
    auto rank = apply_terminal_score(terms, total);
    if (!rank) return std::unexpected(std::move(rank.error()));
    next.rank_score = *rank;
  }
  // Ids are 32 bits; no graph of real keys comes near, but none may wrap either.
  if (store_.size() >= kNoRecord) return fail(std::string(kInvalidWordGraph));
  return store_.add_extension(next);
}

std::string joined_arc_field(const WordGraph& graph, const std::vector<std::uint64_t>& path, std::string_view separator,
                             bool readings) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) out += separator;
    const WordGraphArc& arc = graph.arcs[path[i]];
    out += readings ? arc.reading : arc.text;
  }
  return out;
}

std::array<bool, 4> low_flag_bits(std::uint8_t flags) {
  return {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
}

}  // namespace

Result<ForwardResult> forward_search(RealtimeState& state, const CancelFlag* cancel) {
  if (state.graph == nullptr) return fail(std::string(kInvalidWordGraph));
  return ForwardSearch(state, cancel).run();
}

Result<void> run_forward_search(RealtimeState& state, const CancelFlag* cancel) {
  if (state.forward_result != nullptr) return {};
  auto result = forward_search(state, cancel);
  if (!result) return std::unexpected(std::move(result.error()));
  const WordGraph& graph = *state.graph;

  std::vector<RealtimeCandidate> candidates;
  candidates.reserve(result->final_records.size());
  std::string joined;
  for (const LaneRecord& record : result->final_records) {
    if (is_cancelled(cancel)) return cancelled();
    joined.clear();
    for (const std::uint64_t a : record.path) joined += graph.arcs[a].text;
    if (is_rejected_text(state.engine, joined)) continue;
    RealtimeCandidate& candidate = candidates.emplace_back();
    candidate.display.text = record.text;
    candidate.display.readings = joined_arc_field(graph, record.path, "'", true);
    candidate.display.tokens = joined_arc_field(graph, record.path, "\x1F", false);
    candidate.display.ui_score = 1.0;
    candidate.display.key_count = graph.end_offset;
    candidate.origin = SentenceOrigin{record.path, sentence_class_of_mode(record.mode)};
    candidate.rank_score = record.rank_score;
    candidate.raw_score = record.raw_score;
    candidate.flag_bits = low_flag_bits(record.flags);
    candidate.mode = record.mode;
  }
  // The final records are in hypothesis order, which is the candidates' order too.

  if (state.explain) {
    state.trace_lines.push_back(fmt::format(
        R"({{"kind":"realtime_forward","lane_width":{},"expanded":{},"peak_position_hypotheses":{},"sentence_explanations":{}}})",
        kLaneWidth, result->expanded, result->peak, candidates.size()));
  }
  if (is_cancelled(cancel)) return cancelled();
  state.sentence_candidates = std::move(candidates);
  state.forward_result = std::make_shared<const ForwardResult>(std::move(*result));
  return {};
}

}  // namespace tavn
