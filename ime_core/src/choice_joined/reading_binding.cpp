// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_joined/reading_binding.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <string_view>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/lattice_sources.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

// Lays a previously chosen word and its reading over the current key parse again and scores each
// way that fits. The reading is split at apostrophes and the word looked up afresh, then a set of
// partial states advances one syllable per round. A round follows parse edges, or for the last
// syllable may take an unfinished tail, and each step must agree with the recorded trace segment
// of that syllable. States of equal identity are merged after each round, and the survivors become
// bound readings. Each state carries its own cross-pair bindings, so branches do not influence one
// another.
constexpr std::size_t kMaxSyllables = 8;
// Positions are stored in 16 bits in the ends, start and end fields, so 65535 is the largest that
// survives the narrowing.
constexpr std::uint64_t kMaxNode = 65535;

// One partial way of laying the first syllables over the keys. Each round appends exactly one
// segment and fills one slot of ends, so states within a round have equally many segments.
struct BindingState {
  std::vector<SharedSegment> segments;
  std::uint64_t position = 0;
  // Slot i holds the position reached after syllable i, and slots not yet reached stay 0. The size
  // has to cover kMaxSyllables, since the syllable number indexes it unchecked.
  std::array<std::uint16_t, 8> ends{};
  double penalty = 0.0;
  CrossBindings cross_bindings;
  bool special_seen = false;
  bool cross_head_seen = false;
  bool variant_seen = false;
  bool corrected_seen = false;
  // Bit 1 records an abbreviated syllable, bit 2 one whose keys were not all exact or that was
  // left open. Bits accumulate over the syllables, so both together give 3.
  std::uint8_t inexact = 0;
  bool open_final = false;

  std::uint8_t flag_byte() const {
    // Packs the four flags for comparison. A typo edge of kind 0, for instance, sets variant and
    // corrected, which gives 4 + 8 = 12.
    return static_cast<std::uint8_t>((special_seen ? 1 : 0) | (cross_head_seen ? 2 : 0) | (variant_seen ? 4 : 0) |
                                     (corrected_seen ? 8 : 0));
  }
};

std::strong_ordering compare_cross(const std::optional<CrossPiece>& a, const std::optional<CrossPiece>& b) {
  if (a.has_value() != b.has_value()) return a.has_value() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (!a) return std::strong_ordering::equal;
  if (auto c = a->pair <=> b->pair; c != 0) return c;
  return a->side <=> b->side;
}

std::strong_ordering compare_segment(const InputSegment& a, const InputSegment& b) {
  if (auto c = a.start <=> b.start; c != 0) return c;
  if (auto c = a.end <=> b.end; c != 0) return c;
  if (auto c = a.kind <=> b.kind; c != 0) return c;
  if (auto c = a.text.compare(b.text) <=> 0; c != 0) return c;
  if (auto c = a.layout <=> b.layout; c != 0) return c;
  return compare_cross(a.cross, b.cross);
}

// The binding identity, which also ranks distinct identities.
std::strong_ordering compare_identity(const BindingState& a, const BindingState& b) {
  // The penalty is deliberately no part of the comparison: states equal here may still differ in
  // penalty, and the merge picks between them. A new field that later rounds read would have to be
  // compared here too, or the merge could drop a state that behaves differently.
  if (auto c = a.position <=> b.position; c != 0) return c;
  if (auto c = a.ends <=> b.ends; c != 0) return c;
  if (auto c = a.flag_byte() <=> b.flag_byte(); c != 0) return c;
  if (auto c = a.inexact <=> b.inexact; c != 0) return c;
  const std::size_t common = std::min(a.segments.size(), b.segments.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto c = compare_segment(*a.segments[i], *b.segments[i]); c != 0) return c;
  }
  if (auto c = a.segments.size() <=> b.segments.size(); c != 0) return c;
  if (auto c = a.cross_bindings <=> b.cross_bindings; c != 0) return c;
  return a.open_final <=> b.open_final;
}

// Of states sharing an identity the larger penalty stays, the earlier on a tie; survivors in
// identity order.
std::vector<BindingState> merge_by_identity(std::vector<BindingState> states) {
  // Sorting brings equal identities next to each other, so comparing with the last kept state is
  // enough to find duplicates. Stability is what makes the earlier state win a tie.
  std::stable_sort(states.begin(), states.end(),
                   [](const BindingState& a, const BindingState& b) { return compare_identity(a, b) < 0; });
  std::vector<BindingState> kept;
  for (BindingState& state : states) {
    if (!kept.empty() && compare_identity(kept.back(), state) == 0) {
      // Penalties are zero or negative, so the larger one is the milder: -1.05 replaces -3.5.
      if (state.penalty > kept.back().penalty) kept.back() = std::move(state);
      continue;
    }
    kept.push_back(std::move(state));
  }
  return kept;
}

Result<double> checked_sum(double a, double b) { return finite_or_domain_error(a + b); }

// At most nine pieces are split off: more already fails the binding.
std::vector<std::string_view> split_reading(std::string_view reading) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  // The loop may still run with eight pieces stored, which lets a ninth through as the sign of too
  // many. "ni'hao" gives two pieces, an empty reading gives one empty piece, and doubled
  // apostrophes give an empty piece between them.
  while (pieces.size() <= kMaxSyllables) {
    const std::size_t at = reading.find('\'', from);
    pieces.push_back(reading.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return pieces;
}

std::uint64_t separators_below(const KeyParse& parse, std::uint64_t node) {
  const auto separators = parse.separator_positions();
  // The binary search relies on the separator positions being in ascending order. A separator
  // exactly at the node is not counted.
  return static_cast<std::uint64_t>(std::lower_bound(separators.begin(), separators.end(), node) - separators.begin());
}

bool is_separator(const KeyParse& parse, std::uint64_t node) {
  const auto separators = parse.separator_positions();
  return std::binary_search(separators.begin(), separators.end(), node);
}

// Every key the edge covers is typed as its own letter, and neither end is a separator.
bool edge_over_exact_keys(const KeyParse& parse, const SyllableEdge& edge) {
  if (is_separator(parse, edge.start) || is_separator(parse, edge.end)) return false;
  // Edge positions count separators while parse.exact has entries for keys only, so the separators
  // passed so far are subtracted. With a separator at 2, an edge from 3 to 5 tests entries 2 and
  // 3.
  const std::uint64_t s = edge.start - separators_below(parse, edge.start);
  const std::uint64_t e = edge.end - separators_below(parse, edge.end);
  if (s >= e || e > parse.exact.size()) return false;
  return std::all_of(parse.exact.begin() + static_cast<std::ptrdiff_t>(s),
                     parse.exact.begin() + static_cast<std::ptrdiff_t>(e), [](std::uint8_t x) { return x != 0; });
}

// Costs of one edge add up: fuzzy and abbreviated together give -1.05 - 3.5 = -4.55. A plain edge
// adds 0.0, so an untouched penalty stays exactly zero, which the later exact test depends on.
Result<double> edge_penalty(const SyllableEdge& edge, double penalty) {
  double e = edge.fuzzy ? -1.05 : 0.0;
  if (edge.abbreviated) e += -3.5;
  e += edge.typo ? -4.5 : 0.0;
  if (edge.kind() == 1 || edge.kind() == 2) e += -4.5;
  return checked_sum(e, penalty);
}

// An offset of the joined keys mapped onto the committed keys; nothing on overflow.
std::optional<std::uint64_t> map_offset(std::uint64_t x, const std::vector<KeyRangeEdit>& edits, bool is_end) {
  // The edits must be ordered by from_start, since the loop stops at the first one beyond x. Each
  // edit passed recomputes the result from x and its absolute to_end, so shifts are not
  // accumulated.
  std::uint64_t mapped = x;
  for (const KeyRangeEdit& edit : edits) {
    if (x < edit.from_start) break;
    if (x == edit.from_start) return edit.to_start;
    // Inside a replaced range there is no exact counterpart, so a start falls back to the range's
    // start and an end moves to its end. For an edit from 2..4 to 2..5, offset 3 maps to 2 as a
    // start and 5 as an end, and offset 6 maps to 7.
    if (x < edit.from_end) return is_end ? edit.to_end : edit.to_start;
    const std::uint64_t past = x - edit.from_end;
    if (past > std::numeric_limits<std::uint64_t>::max() - edit.to_end) return std::nullopt;
    mapped = past + edit.to_end;
  }
  return mapped;
}

bool all_apostrophes(std::string_view text, std::uint64_t from, std::uint64_t to) {
  // An empty range passes. The caller must ensure that from does not exceed to and that both lie
  // within the text.
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                     [](char c) { return c == '\''; });
}

Result<BoundReading> score_bound_reading(const BindingState& state, const EngineHandle& view, std::uint32_t word,
                                         const SegmentText& arc, std::uint64_t start_position) {
  // The score is the word's prior for this reading plus the accumulated penalty; a sum that is
  // refused ends the whole binding with that error.
  const double prior = lookup_prior_weight(view.engine->chinese.get(), word, arc.reading);
  auto score = checked_sum(prior, state.penalty);
  if (!score) return std::unexpected(std::move(score.error()));
  // This check has to precede the casts to 16 bits below, which would otherwise wrap silently.
  if (start_position > kMaxNode || state.position > kMaxNode) return fail(kJoinedRangeExceeded);
  BoundReading bound;
  bound.ends = state.ends;
  auto segments = std::make_shared<std::vector<InputTrace>>();
  segments->reserve(state.segments.size());
  for (const SharedSegment& segment : state.segments) segments->push_back(*segment);
  bound.segments = std::move(segments);
  bound.reading = std::make_shared<const std::string>(arc.reading);
  bound.score = *score;
  bound.word = word;
  bound.start = static_cast<std::uint16_t>(start_position);
  bound.end = static_cast<std::uint16_t>(state.position);
  bound.special_seen = state.special_seen;
  bound.cross_head_seen = state.cross_head_seen;
  bound.variant_seen = state.variant_seen;
  bound.corrected_seen = state.corrected_seen;
  bound.inexact = state.inexact;
  bound.narrow = arc.narrow;
  // Exactness is judged by penalty and open ending alone; the inexact bits are passed on
  // separately and do not affect it.
  bound.exact = state.penalty == 0.0 && !state.open_final;
  bound.cross_bindings = state.cross_bindings;
  return bound;
}

// What every step of one arc's binding reads; `trace` is the trace segment of the current piece.
struct BindingContext {
  // The context only borrows what it refers to, and the pieces are views into the arc's reading,
  // so all of it must outlive the binding loop.
  const KeyParse& parse;
  const SyllableInventory& inventory;
  const std::vector<std::string_view>& pieces;
  const SegmentText& arc;
  const InputTrace* trace = nullptr;
  std::uint64_t selection_offset = 0;
  std::uint64_t selection_index = 0;
  const JoinedKeyMap& key_map;
  // Number of positions including separators: five keys and one separator give 6.
  std::uint64_t raw_length = 0;
  double open_cost = 0.0;
};

Result<void> extend_by_edges(const BindingContext& c, std::size_t i, const BindingState& state,
                             std::vector<BindingState>& next) {
  const std::string_view piece = c.pieces[i];
  for (const SyllableEdge& edge : c.parse.edges_from(state.position)) {
    if (edge.syllable >= c.inventory.syllables.size() || c.inventory.syllables[edge.syllable] != piece) continue;
    // At most one edge of kind 1 or 2 can enter a path, and not after any other edge of nonzero
    // kind, as those set special_seen too.
    if ((edge.kind() == 1 || edge.kind() == 2) && state.special_seen) continue;
    if (edge.segment >= c.parse.segments.size()) continue;
    // Matching may add a pair binding, so it works on a copy and the other edges of this state
    // still start from the original bindings.
    CrossBindings bindings = state.cross_bindings;
    const SharedSegment segment = c.parse.segments.share(edge.segment);
    if (!trace_segment_matches(*segment, *c.trace, c.selection_offset, c.selection_index, bindings, c.key_map)) continue;
    // A one-letter syllable counts as exact even when the edge test fails.
    const bool exact = edge_over_exact_keys(c.parse, edge) || piece.size() == 1;
    auto penalty = edge_penalty(edge, state.penalty);
    if (!penalty) return std::unexpected(std::move(penalty.error()));
    BindingState grown = state;
    grown.segments.push_back(segment);
    grown.ends[i] = edge.end;
    grown.position = edge.end;
    grown.penalty = *penalty;
    grown.special_seen = grown.special_seen || edge.kind() != 0;
    grown.cross_head_seen = grown.cross_head_seen || edge.kind() == 2;
    grown.variant_seen = grown.variant_seen || edge.abbreviated || edge.typo;
    grown.corrected_seen = grown.corrected_seen || edge.typo;
    // An abbreviated edge sets only bit 1 here, even if its keys also fail the exact test.
    if (edge.abbreviated) {
      grown.inexact |= 1;
    } else if (!exact) {
      grown.inexact |= 2;
    }
    grown.cross_bindings = std::move(bindings);
    next.push_back(std::move(grown));
  }
  return {};
}

// The last piece over the unfinished tail: an open syllable costs open_cost, and each letter of
// the piece left untyped costs it again.
Result<void> extend_by_open_syllable(const BindingContext& c, std::size_t i, const BindingState& state,
                                     std::vector<BindingState>& next) {
  const std::string_view piece = c.pieces[i];
  std::string joined;
  // Rebuilds the reading up to this piece with its apostrophes: for the second piece of "ni'hao"
  // it is "ni'".
  for (std::size_t k = 0; k < i; ++k) joined.append(c.pieces[k]).push_back('\'');
  for (const std::string& prefix : syllable_at_key_position(c.inventory, c.parse, state.position)) {
    if (prefix.size() > piece.size() || !piece.starts_with(prefix)) continue;
    const SharedSegment segment = admit_open_layout_spans(c.parse, c.inventory, state.position, prefix);
    if (!segment) continue;
    CrossBindings bindings = state.cross_bindings;
    if (!trace_segment_matches(*segment, *c.trace, c.selection_offset, c.selection_index, bindings, c.key_map)) continue;
    const std::string head = joined + prefix;
    const std::string_view reading = c.arc.reading;
    // What follows the head must belong to this same piece, because its length is charged as
    // untyped letters below.
    if (!reading.starts_with(head) || reading.substr(head.size()).find('\'') != std::string_view::npos) continue;
    if (c.raw_length > kMaxNode) return fail(kJoinedRangeExceeded);
    auto penalty = checked_sum(state.penalty, c.open_cost);
    if (!penalty) return std::unexpected(std::move(penalty.error()));
    // With "ni'hao" and only "h" typed of the last piece, "ao" is missing: -2.0 for the open
    // syllable and 2 * -2.0 for the letters, -6.0 in all. With nothing missing, only the first
    // -2.0 remains.
    penalty = checked_sum(*penalty, c.open_cost * static_cast<double>(reading.size() - head.size()));
    if (!penalty) return std::unexpected(std::move(penalty.error()));
    BindingState grown = state;
    grown.segments.push_back(segment);
    grown.ends[i] = static_cast<std::uint16_t>(c.raw_length);
    // An open syllable takes up the whole remaining tail, so the state ends at the last position.
    grown.position = c.raw_length;
    grown.penalty = *penalty;
    grown.inexact |= 2;
    grown.open_final = true;
    grown.cross_bindings = std::move(bindings);
    next.push_back(std::move(grown));
  }
  return {};
}

}  // namespace

// Tells whether a segment of the current parse stands for a recorded trace piece. The trace
// offsets are relative to their selection, so they are shifted into the joined keys and then
// mapped through the edits onto the committed keys. Bindings gain an entry only just before a
// successful return, so a mismatch leaves them unchanged.
bool trace_segment_matches(const InputSegment& g, const InputTrace& t, std::uint64_t selection_offset,
                           std::uint64_t selection_index, CrossBindings& bindings, const JoinedKeyMap& key_map) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Checked before adding, so that the shifted offsets cannot wrap around.
  if (t.start > kMax - selection_offset || t.end > kMax - selection_offset) return false;
  const std::uint64_t s = selection_offset + t.start;
  const std::uint64_t e = selection_offset + t.end;
  if (s > e || e > key_map.joined_keys.size()) return false;
  // Half-open overlap: a piece that merely touches an edit at either end does not count as edited.
  const bool edited = std::any_of(key_map.edits.begin(), key_map.edits.end(),
                                  [&](const KeyRangeEdit& edit) { return s < edit.from_end && e > edit.from_start; });
  const auto ms = map_offset(s, key_map.edits, false);
  const auto me = map_offset(e, key_map.edits, true);
  if (!ms || !me) return false;
  if (edited) {
    const std::string_view keys = key_map.keys;
    // For an edited piece only the place is compared, not text, kind, layout or cross pair. The
    // segment may be narrower than the mapped range as long as the keys left over at either side
    // are apostrophes. These comparisons also order the four offsets, so both leftover ranges run
    // forwards.
    if (g.start < *ms || g.end > *me || g.start > g.end) return false;
    for (const std::uint64_t offset : {*ms, g.start, g.end, *me}) {
      if (!is_char_boundary(keys, offset)) return false;
    }
    return all_apostrophes(keys, *ms, g.start) && all_apostrophes(keys, g.end, *me);
  }
  if (g.start != *ms || g.end != *me || g.text != t.text || g.layout != t.layout) return false;
  // Kinds must agree, except that a piece recorded as open may now be read as abbreviated; the
  // reverse is refused.
  if (g.kind != t.kind && !(t.kind == SegmentKind::open && g.kind == SegmentKind::abbreviated)) return false;
  if (!t.cross) return !g.cross;
  if (!g.cross || g.cross->side != t.cross->side) return false;
  // Pair numbers are qualified by the selection, since two selections may use the same number for
  // different pairs.
  const auto key = std::make_pair(selection_index, t.cross->pair);
  if (const auto found = bindings.find(key); found != bindings.end()) return found->second == g.cross->pair;
  // Keeps the pairing one-to-one. Once pair 1 of selection 0 is bound to parse pair 3, no other
  // recorded pair may take 3.
  for (const auto& [bound_key, value] : bindings) {
    if (value == g.cross->pair) return false;
  }
  bindings.emplace(key, g.cross->pair);
  return true;
}

// The user model's table takes precedence over the layer's, and null means neither exists. The
// pointer is borrowed from the objects the view refers to.
const UserWordTable* user_arc_words(const EngineHandle& view) {
  if (view.user_model) return &view.user_model->registered_reading_table;
  return view.layer ? &view.layer->reading_table : nullptr;
}

bool reading_admits_word(std::uint32_t word, std::string_view reading, const EngineHandle& view) {
  if ((word & kUserWordBit) != 0 || !view.engine) return false;
  // The whole run of the reading, not the first 400 ids a candidate list reads: a common reading
  // lists more words than that, and the decoder shows the later ones too.
  const KeyList& keys = view.engine->translit_keys.keys();
  const IndexRange range = keys.equal_range(reading);
  for (std::size_t i = range.first; i < range.end; ++i) {
    if (keys.value_at(i) == word) return true;
  }
  return false;
}

// Finds the word again by text and reading. Of the stored id only the user bit is used, to choose
// the source, so the returned id may differ from arc.word. There is no fallback from one source to
// the other.
Result<std::uint32_t> frozen_choice_lookup(const EngineHandle& view, const SegmentText& arc) {
  if (!view.engine) return fail(kFrozenSourceGone);
  if ((arc.word & kUserWordBit) == 0) {
    const auto found = find_word_id(view.engine->lexicon, arc.text);
    if (found && found->found && reading_admits_word(found->id, arc.reading, view)) return found->id;
    return fail(kFrozenSourceGone);
  }
  const UserWordTable* table = user_arc_words(view);
  if (table != nullptr) {
    const auto entry = table->word_index.find(arc.text);
    // The row index must leave bit 31 free, because the bit is added to it as the user mark: row 5
    // becomes 0x80000005.
    if (entry != table->word_index.end() && entry->second < table->rows.size() && entry->second < kUserWordBit) {
      const UserWordRow& row = table->rows[entry->second];
      const bool has_reading = std::any_of(row.codes.begin(), row.codes.end(),
                                           [&](const auto& code) { return code.first == arc.reading; });
      if (has_reading) return static_cast<std::uint32_t>(entry->second) | kUserWordBit;
    }
  }
  return fail(kFrozenSourceGone);
}

// Missing assets, a malformed reading or a vanished word are errors, whereas a reading that simply
// does not fit the keys gives an empty list. A bound reading need not reach the last key; its end
// tells where it stopped.
Result<std::vector<BoundReading>> bind_source_readings(const EngineHandle& view, const KeyParse& parse,
                                                       const SegmentText& arc, const std::vector<InputTrace>& trace,
                                                       std::uint64_t selection_offset, std::uint64_t selection_index,
                                                       std::uint64_t start_position, const CrossBindings& start_bindings,
                                                       const JoinedKeyMap& key_map) {
  if (!view.engine || !view.engine->chinese || !view.engine->chinese->inventory) {
    return fail("joined choice requires Chinese assets");
  }
  const std::vector<std::string_view> pieces = split_reading(arc.reading);
  // Each piece is matched against the trace entry of the same index, so the counts must agree. The
  // limit of eight also keeps the index within ends.
  if (pieces.size() > kMaxSyllables || pieces.size() != trace.size() ||
      std::any_of(pieces.begin(), pieces.end(), [](std::string_view p) { return p.empty(); })) {
    return fail(kNoCompleteBinding);
  }
  auto word = frozen_choice_lookup(view, arc);
  if (!word) return std::unexpected(std::move(word.error()));

  BindingContext context{parse, *view.engine->chinese->inventory, pieces, arc, nullptr, selection_offset,
                         selection_index, key_map, parse.key_count() + parse.separator_positions().size(),
                         parse.key_count() == 1 ? -0.7 : -2.0};
  std::vector<BindingState> frontier(1);
  frontier.front().position = start_position;
  frontier.front().cross_bindings = start_bindings;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    context.trace = &trace[i];
    std::vector<BindingState> next;
    for (const BindingState& state : frontier) {
      // A state that has used up the keys while syllables remain is dropped.
      if (state.position >= context.raw_length) continue;
      // The bounds test must come before edges_from. The open syllable is tried only where no edge
      // starts at all, not where edges exist but none fits, and only for the last piece; elsewhere
      // a state without edges dies out.
      const bool has_edges = state.position < parse.node_edges.size() && !parse.edges_from(state.position).empty();
      Result<void> grown;
      if (has_edges) {
        grown = extend_by_edges(context, i, state, next);
      } else if (i + 1 == pieces.size()) {
        grown = extend_by_open_syllable(context, i, state, next);
      }
      if (!grown) return std::unexpected(std::move(grown.error()));
    }
    // Apart from the penalty, everything a later round reads from a state belongs to its identity,
    // so keeping just the mildest of equals loses no better continuation.
    frontier = merge_by_identity(std::move(next));
    if (frontier.empty()) return std::vector<BoundReading>{};
  }
  std::vector<BoundReading> bound;
  bound.reserve(frontier.size());
  for (const BindingState& state : frontier) {
    auto scored = score_bound_reading(state, view, *word, arc, start_position);
    if (!scored) return std::unexpected(std::move(scored.error()));
    bound.push_back(std::move(*scored));
  }
  return bound;
}

}  // namespace tavn
