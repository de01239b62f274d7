// SPDX-License-Identifier: Apache-2.0
// Which partial candidate shows the first word of an anchor, so that the page can offer that
// word right after the anchor: the partial must be read from the same arc spellings the anchor
// begins with and end where the anchor's next word begins.
#include <string>
#include <utility>
#include <variant>

#include "ime_core/base/utf8.h"
#include "ime_core/realtime_product/lead_assembly.h"
#include "ime_core/realtime_product/realtime_query.h"

namespace tavn {

namespace {

// What the anchor was read from: its arcs' texts and spelling pieces in order.
struct NativeWitness {
  std::string text;
  std::vector<const SpellingPiece*> pieces;
};

// Only the pointers are copied, so the witness is usable no longer than the pieces they point to.
void add_pieces(NativeWitness& witness, SpellingPieces pieces) {
  witness.pieces.insert(witness.pieces.end(), pieces.begin(), pieces.end());
}

// A whole anchor rests on one first-word arc, reached through its score entry. A sentence anchor
// joins the texts and pieces of every arc on its path, in path order, so both run in reading
// order.
Result<NativeWitness> native_witness(const RealtimeState& state, const RealtimeCandidate& anchor,
                                     const CancelFlag* cancel) {
  NativeWitness witness;
  if (const auto* whole = std::get_if<WholeOrigin>(&anchor.origin)) {
    // Each index is checked before it is used to look up the next one. An index out of range is an
    // error, not a plain "no match".
    if (whole->first_index >= state.first_word_scores.size()) return fail("whole lead has no prepared first word");
    const std::uint64_t arc = state.first_word_scores[whole->first_index].arc;
    if (arc >= state.first_word_arcs.size()) return fail("whole lead has no native first arc");
    if (arc >= state.first_word_segments.size()) return fail("whole lead has no native input witness");
    witness.text = state.first_word_arcs[arc].text;
    add_pieces(witness, state.first_word_segments[arc]);
    return witness;
  }
  // Without a graph the arc count is zero, so any arc on the path fails the check below before the
  // null graph is read.
  const std::size_t span_arcs = state.graph ? state.graph->arcs.size() : 0;
  for (const std::uint64_t arc : std::get<SentenceOrigin>(anchor.origin).arc_path) {
    if (is_cancelled(cancel)) return fail("cancelled");
    if (arc >= span_arcs || arc >= state.span_segments.size()) return fail("sentence lead has no native input witness");
    witness.text += state.graph->arcs[arc].text;
    add_pieces(witness, state.span_segments[arc]);
  }
  return witness;
}

// The arc's text is a proper prefix of the native text, character by character.
Result<bool> begins_native_text(std::string_view arc_text, std::string_view native, const CancelFlag* cancel) {
  std::size_t at = 0;
  while (at < arc_text.size()) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const std::size_t length = char_length_at(arc_text.substr(at));
    // If the native text runs out first, its slice is shorter and compares unequal. So `at` never
    // passes the native end, where substr would throw.
    if (native.substr(at, length) != arc_text.substr(at, length)) return false;
    at += length;
  }
  // Equal texts give false here, because the anchor must go on after the arc's text.
  return native.size() > at;
}

// The arc's last piece ends the partial's keys, up to apostrophes typed after it.
bool last_piece_ends_keys(SpellingPieces pieces, std::uint64_t key_count,
                          std::string_view raw_keys) {
  if (pieces.empty()) return false;
  const SpellingPiece& last = *pieces.back();
  if (last.cross && last.cross->side != CrossSide::tail) return false;
  const std::uint64_t end = last.end;
  // An end past key_count would skip the loop below and wrongly count as a match.
  if (end > key_count) return false;
  if ((end > 0 && !is_char_boundary(raw_keys, end)) || !is_char_boundary(raw_keys, key_count)) return false;
  // With keys "xi'an" and a last piece ending at 2, a key_count of 3 passes because key 2 is an
  // apostrophe. A key_count of 4 fails on the "a".
  for (std::uint64_t i = end; i < key_count; ++i) {
    if (raw_keys[i] != '\'') return false;
  }
  return true;
}

// Pieces are compared by value, since the two sides may point to different objects.
Result<bool> pieces_begin_witness(SpellingPieces pieces, const NativeWitness& witness,
                                  std::uint64_t key_count, const CancelFlag* cancel) {
  // The witness needs at least one piece more than the partial, which also keeps the index in the
  // final return in range.
  if (pieces.size() >= witness.pieces.size()) return false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    if (!(*pieces[i] == *witness.pieces[i])) return false;
  }
  // The anchor's next piece must start exactly where the partial's keys stop: with two pieces and
  // a key_count of 5, witness piece 2 must start at 5.
  return witness.pieces[pieces.size()]->start == key_count;
}

// The partial's reading must end at a syllable break of the anchor's, with something after it.
// "xi" leads into "xi'an" (size 5, at least 4, apostrophe at 2) but not into "xian" or "xi'". The
// size test comes before the indexing.
bool readings_lead_into(const std::optional<std::string>& partial, const std::optional<std::string>& anchor) {
  if (!partial || partial->empty() || !anchor) return false;
  const std::size_t n = partial->size();
  return anchor->starts_with(*partial) && anchor->size() >= n + 2 && (*anchor)[n] == '\'';
}

// The displayed texts, key counts and readings are compared first, and the arcs and pieces only
// for partials that pass. False means this partial does not fit; an error ends the whole search.
Result<bool> qualifies(const RealtimeState& state, const PartialCandidate& partial, const RealtimeCandidate& anchor,
                       const NativeWitness& witness, std::string_view raw_keys, const CancelFlag* cancel) {
  const PublishedCandidate& p = partial.display;
  const PublishedCandidate& r = anchor.display;
  if (p.text.empty() || count_char_starts(p.text) == 1) return false;
  // Keys must remain after the partial, both in the input and within the anchor's own share of it.
  if (p.key_count == 0 || p.key_count >= raw_keys.size() || p.key_count >= r.key_count) return false;
  if (p.text.size() >= r.text.size() || !r.text.starts_with(p.text)) return false;
  if (!readings_lead_into(p.readings, r.readings)) return false;

  if (partial.first_index >= state.first_word_scores.size()) return fail("lead has no prepared first word");
  const std::uint64_t a = state.first_word_scores[partial.first_index].arc;
  if (a >= state.first_word_arcs.size()) return fail("lead has no native first arc");
  if (a >= state.first_word_segments.size()) return fail("lead has no native input witness");

  const WordGraphArc& arc = state.first_word_arcs[a];
  if (count_char_starts(arc.text) < 2 || arc.start_pending || arc.end_pending) return false;
  if (static_cast<std::uint32_t>(arc.raw_end) != p.key_count) return false;
  // Reading through p.readings is allowed because readings_lead_into has already turned away a
  // partial without one.
  if (arc.reading.data() == nullptr || arc.reading != *p.readings) return false;

  auto begins = begins_native_text(arc.text, witness.text, cancel);
  // This passes on either the error or the plain false.
  if (!begins || !*begins) return begins;
  const SpellingPieces pieces = state.first_word_segments[a];
  if (!last_piece_ends_keys(pieces, p.key_count, raw_keys)) return false;
  return pieces_begin_witness(pieces, witness, p.key_count, cancel);
}

}  // namespace

// Returns the index of the first partial in list order that qualifies, or an empty optional when
// none does. The witness is built once and shared by all the checks.
Result<std::optional<std::size_t>> first_word_partial(const RealtimeState& state,
                                                      std::span<const PartialCandidate> partials,
                                                      const RealtimeCandidate& anchor, std::string_view raw_keys,
                                                      const CancelFlag* cancel) {
  auto witness = native_witness(state, anchor, cancel);
  if (!witness) return fail(std::move(witness.error()));
  // This comes after the witness is built, so an anchor with bad indexes is an error even when it
  // has no readings.
  if (!anchor.display.readings) return std::optional<std::size_t>();
  for (std::size_t i = 0; i < partials.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    auto ok = qualifies(state, partials[i], anchor, *witness, raw_keys, cancel);
    if (!ok) return fail(std::move(ok.error()));
    if (*ok) return std::optional<std::size_t>(i);
  }
  return std::optional<std::size_t>();
}

}  // namespace tavn
