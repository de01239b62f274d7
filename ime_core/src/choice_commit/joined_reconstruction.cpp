// SPDX-License-Identifier: Apache-2.0
// A joined choice's path rebuilt on the committed keys: each selection's arcs bound in order to
// the keys' parse, the partial paths merged by where they end and what they carry, and every
// path that reaches the end replayed as a fresh record.
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_commit/frozen_replay.h"
#include "ime_core/choice_commit/native_choice_commit.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_joined/reading_binding.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {
namespace {

// Control runs from joined_choice_target, which parses the final keys once and then feeds the arcs
// of all selections, in order, through bind_arc. Each call turns one frontier into the next, so
// the frontier is the only thing carried from arc to arc, while a byte offset tracks where the
// present selection starts in the joined keys. States that finish at the terminal become sealed
// records, are replayed on one shared graph and are sorted, and the first is returned.
constexpr char kUnboundSelection[] = "joined selection is not bound to its consumed final-input prefix";
constexpr char kBadGeometry[] = "joined selection has invalid original source geometry";

// One partial path. position is where the next arc must bind, total adds up the binding scores,
// and flags and inexact gather bits from every binding so far, whereas cross is replaced by the
// latest binding's value.
struct JoinedPathState {
  std::vector<BoundReading> bindings;
  std::uint64_t position = 0;
  CrossBindings cross;
  double total = 0.0;
  std::uint8_t flags = 0;
  std::uint8_t inexact = 0;
};

using StateKey = std::tuple<std::uint64_t, CrossBindings, std::uint8_t, std::uint8_t>;
using Frontier = std::map<StateKey, JoinedPathState>;

// Packs the four marks into one byte so that states can be merged by it: special plus corrected
// gives 1 + 8 = 9. A bit once set stays set along the path.
std::uint8_t binding_flags(const BoundReading& b) {
  return static_cast<std::uint8_t>((b.special_seen ? 1 : 0) | (b.cross_head_seen ? 2 : 0) | (b.variant_seen ? 4 : 0) |
                                   (b.corrected_seen ? 8 : 0));
}

// Whether the selection's record is the path of its consumed keys, as those stand in the joined
// keys at the consumed length.
bool bound_to_prefix(const NativeChoice& record, std::string_view consumed, std::uint64_t offset,
                     const JoinedKeyMap& map, const RealtimeQuery& view) {
  const CanonicalQuery& own = *record.bound_query;
  // The sum cannot wrap, because the caller has already tested offset plus length against the
  // largest value; it has also made sure that bound_query is set.
  const std::uint64_t end = offset + consumed.size();
  // A selection may consume only part of its own keys. With joined keys "nihao", offset 2 and
  // consumed "hao", end is 5 and the bytes from 2 must be "hao". The range test stands before
  // substr, which throws when the offset lies past the end.
  if (consumed.empty() || !native_choice_digest_matches(record) || record.display.key_count != consumed.size() ||
      consumed.size() > own.keys.size() || !is_char_boundary(own.keys, consumed.size()) ||
      !std::string_view(own.keys).starts_with(consumed) || end > map.joined_keys.size() ||
      !is_char_boundary(map.joined_keys, offset) || !is_char_boundary(map.joined_keys, end) ||
      std::string_view(map.joined_keys).substr(offset, consumed.size()) != consumed) {
    return false;
  }
  if (own.layout != static_cast<std::uint32_t>(view.layout) || own.fuzzy_mask != view.fuzzy_mask ||
      own.traditional != view.traditional) {
    return false;
  }
  // One trace per segment is required because the caller walks both lists with the same index.
  if (record.segments.empty() || record.input_traces.size() != record.segments.size()) return false;
  const SegmentText& first = record.segments.front();
  const SegmentText& last = record.segments.back();
  return first.start == 0 && !first.start_pending && !last.end_pending && last.raw_end >= 0 &&
         static_cast<std::uint64_t>(last.raw_end) == consumed.size();
}

// Positions count from the start of the selection, not of the joined keys. Unlike a replay, which
// skips an arc without a trace, binding needs one, and each of its pieces must be nonempty and lie
// within the consumed bytes.
bool arc_geometry_holds(const SegmentText& arc, const SharedInputTraces& trace, std::uint64_t expected,
                        std::uint64_t consumed) {
  if (arc.start != expected || arc.end <= arc.start || !trace) return false;
  for (const InputTrace& segment : *trace) {
    if (segment.start >= segment.end || segment.end > consumed) return false;
  }
  return true;
}

// Every state of the frontier continued by every binding of the arc; of states that end alike the
// one with the larger total stays.
Result<Frontier> bind_arc(const EngineHandle& view, const KeyParse& parse, const SegmentText& arc,
                          const std::vector<InputTrace>& trace, std::uint64_t offset, std::uint64_t index,
                          const Frontier& frontier, const JoinedKeyMap& map) {
  Frontier next;
  for (const auto& [key, state] : frontier) {
    // A state with no binding simply drops out. If all drop out, the frontier stays empty through
    // the remaining arcs and the caller reports that no path reached the terminal.
    auto bound = bind_source_readings(view, parse, arc, trace, offset, index, state.position, state.cross, map);
    if (!bound) return std::unexpected(std::move(bound.error()));
    for (BoundReading& binding : *bound) {
      auto total = finite_or_domain_error(state.total + binding.score);
      if (!total) return std::unexpected(std::move(total.error()));
      JoinedPathState successor;
      // The list is copied, not moved, since one state can have several successors.
      successor.bindings = state.bindings;
      successor.position = binding.end;
      successor.cross = binding.cross_bindings;
      successor.total = *total;
      successor.flags = static_cast<std::uint8_t>(state.flags | binding_flags(binding));
      successor.inexact = static_cast<std::uint8_t>(state.inexact | binding.inexact);
      // This moves the binding away, so its end, cross bindings, score and marks are all read
      // above.
      successor.bindings.push_back(std::move(binding));
      StateKey successor_key{successor.position, successor.cross, successor.flags, successor.inexact};
      auto [at, inserted] = next.try_emplace(std::move(successor_key));
      // With equal keys, -3.5 replaces -4.0, but a later -3.5 does not replace the first: on a tie
      // the state found earlier stays.
      if (inserted || successor.total > at->second.total) at->second = std::move(successor);
    }
  }
  return next;
}

// The bindings as lattice rows of one path, read into word-graph arcs the way a query reads its
// rows.
Result<WordGraphArcs> path_arcs(const EngineHandle& view, const KeyParse& parse, std::string_view keys,
                                const std::vector<BoundReading>& bindings, RowStorage& storage) {
  std::vector<LatticeRow> rows;
  rows.reserve(bindings.size());
  for (const BoundReading& b : bindings) {
    LatticeRow& row = rows.emplace_back();
    row.ends = b.ends;
    const std::vector<InputTrace>& segments = *b.segments;
    // The pieces point into the segments the bindings own and the text is kept by storage, so
    // bindings and storage must both outlive the rows.
    std::span<const InputSegment*> pieces = storage.place_pieces(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) pieces[i] = &segments[i];
    row.segments = pieces;
    row.text = storage.keep_text(*b.reading);
    row.score = b.score;
    row.word = b.word;
    row.start = b.start;
    row.end = b.end;
    // These marks belong to this one binding; the state's flags, merged over the whole path, would
    // mark every row alike.
    row.flags.nonplain = b.special_seen ? 1 : 0;
    row.flags.kind2 = b.cross_head_seen ? 1 : 0;
    row.flags.adjusted = b.variant_seen ? 1 : 0;
    row.flags.corrected = b.corrected_seen ? 1 : 0;
    row.flags.cls = b.inexact;
    row.overflow = b.narrow ? 1 : 0;
    row.exact = b.exact ? 1 : 0;
  }
  return word_graph_arcs(view, rows, parse, keys, nullptr);
}

// The sealed record of one complete path, as a query would have published it.
Result<NativeChoice> path_record(const EngineHandle& view, const RealtimeQuery& query, const KeyParse& parse,
                                 const JoinedPathState& state) {
  // Declared before the arcs so that it is destroyed after them.
  RowStorage storage;
  auto arcs = path_arcs(view, parse, query.keys, state.bindings, storage);
  if (!arcs) return std::unexpected(std::move(arcs.error()));
  std::vector<SegmentText> segments;
  std::string canonical;
  std::string reading;
  std::string word_key;
  // The texts are joined just as path_texts joins them, apostrophes and separators included,
  // because the replay compares the action with its own result and refuses any difference.
  for (std::size_t i = 0; i < arcs->arcs.size(); ++i) {
    SegmentText segment = format_arc_segment(arcs->arcs[i]);
    canonical += segment.text;
    if (i > 0) {
      reading.push_back('\'');
      word_key.push_back('\x1f');
    }
    reading += segment.reading;
    word_key += segment.text;
    segments.push_back(std::move(segment));
  }
  const bool whole = segments.size() == 1;
  const Engine& engine = *view.engine;
  const DisplayConversionTable* table = nullptr;
  // Without a request for traditional text, or with an empty map, the table stays null.
  if (query.traditional && engine.chinese && engine.chinese->s2t && !engine.chinese->s2t->s2t_map.empty()) {
    table = &*engine.chinese->s2t;
  }
  auto shown = resolve_candidate_text(table, canonical, nullptr);
  if (!shown) return std::unexpected(std::move(shown.error()));
  PublishedCandidate action;
  action.text = std::move(*shown);
  action.readings = std::move(reading);
  // Tokens are set only for two or more segments; the replay expects a whole word to have none.
  if (!whole) action.tokens = std::move(word_key);
  action.ui_score = 1.0;
  action.key_count = query.keys.size();
  // No scores are worked out here: replay_on_graph sets raw_score and ranking_score on the copy it
  // returns.
  NativeChoice record = make_native_choice(std::move(action), whole ? ChoiceOrigin::whole : ChoiceOrigin::sentence,
                                           false, std::move(segments), arcs->segments, 0.0, 0.0, std::nullopt);
  // Sealing comes last, as the replay first tests the digest and would refuse a record changed
  // after this point.
  if (auto sealed = native_choice_digest(record, query); !sealed) return std::unexpected(std::move(sealed.error()));
  return record;
}

}  // namespace

Result<NativeChoice> joined_choice_target(const EngineHandle& view, const RealtimeQuery& query,
                                          const NativeChoiceInput& input) {
  const JoinedKeyMap& map = *input.key_map;
  if (input.selections.empty() || query.keys.empty() || query.keys != map.keys) {
    return fail("joined choice requires one ordinary final query and real selections");
  }
  constexpr char kNoGraph[] = "joined choice has no legal final input graph";
  auto parse = parse_replay_keys(view, query, kNoGraph, kNoGraph);
  if (!parse) return std::unexpected(std::move(parse.error()));

  Frontier frontier;
  // The search needs one empty state at position 0 to grow from; an empty frontier would yield no
  // path at all.
  frontier.emplace(StateKey{}, JoinedPathState{});
  std::uint64_t consumed = 0;
  for (std::uint64_t index = 0; index < input.selections.size(); ++index) {
    const NativeSelection& selection = input.selections[index];
    const NativeChoice* record = selection.record;
    if (record == nullptr || !record->bound_query) return fail("selected path has no owned query");
    // Tested by subtraction, so the check itself cannot overflow.
    if (selection.consumed.size() > std::numeric_limits<std::uint64_t>::max() - consumed) {
      return fail("joined consumed range overflow");
    }
    if (!bound_to_prefix(*record, selection.consumed, consumed, map, query)) return fail(kUnboundSelection);
    // Each record counts from its own start, so this returns to 0 for every selection, while
    // consumed carries the offset into the joined keys.
    std::uint64_t expected = 0;
    for (std::size_t a = 0; a < record->segments.size(); ++a) {
      const SegmentText& arc = record->segments[a];
      const SharedInputTraces& trace = record->input_traces[a];
      if (!arc_geometry_holds(arc, trace, expected, selection.consumed.size())) return fail(kBadGeometry);
      auto next = bind_arc(view, *parse, arc, *trace, consumed, index, frontier, map);
      if (!next) return std::unexpected(std::move(next.error()));
      frontier = std::move(*next);
      expected = arc.end;
    }
    consumed += selection.consumed.size();
  }
  // Selections of 2 and 3 bytes reach 5, which must be the whole length of the joined keys; a rest
  // left over is an error.
  if (consumed != map.joined_keys.size()) return fail("selected segments do not consume the final query");

  std::optional<ReplayGraph> graph;
  std::vector<NativeChoice> candidates;
  const std::uint64_t terminal = parse->position_count();
  for (const auto& [key, state] : frontier) {
    if (state.position != terminal) continue;
    auto record = path_record(view, query, *parse, state);
    if (!record) return std::unexpected(std::move(record.error()));
    // The graph is built only once a path has reached the terminal, and is then shared by the
    // remaining replays.
    if (!graph) {
      auto built = build_replay_graph(view, query);
      if (!built) return std::unexpected(std::move(built.error()));
      graph = std::move(*built);
    }
    auto replayed = replay_frozen_choice(view, query, *record, *graph);
    // One failed replay fails the whole call, even if other paths would succeed.
    if (!replayed) return std::unexpected(std::move(replayed.error()));
    candidates.push_back(std::move(*replayed));
  }
  if (candidates.empty()) return fail("selected native paths do not reach the final input terminal");
  // The order set here decides which path wins; the test above guarantees a front element.
  sort_choice_records(candidates);
  return std::move(candidates.front());
}

}  // namespace tavn
