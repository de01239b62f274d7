// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/published_candidates.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/aux_cache/aux_lookup.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {

namespace {

// A code-table key that many words share is cut here, and so is the list a short key gives.
constexpr std::size_t kCodeTableWords = 16;
// Caps the entries read before ranking, so with more than 400 matching entries the most frequent
// words are picked from the first 400 in table order only.
constexpr std::size_t kCodeTablePrefixScan = 400;
// Keys this long (with the leading ";") that nothing stores exactly are widened to the entries
// that begin with them; shorter ones use the grouped prefix buckets instead.
constexpr std::uint64_t kPrefixScanFrom = 5;
// Subtracted from the natural log of the probability, which scales the probability by exp(-3.5),
// about 0.030. A word with probability 0.01 gets a ui_score near 0.0003.
constexpr double kCodeTableScoreShift = 3.5;
// Floor that keeps a word with a count of zero from handing ln_positive a zero.
constexpr double kLeastProbability = 1e-12;

// The state's scores always name their own first-word arcs; a graph that does not is refused
// rather than read past its end.
bool names_first_word_arc(const RealtimeState& state, std::uint64_t score_index) {
  // The caller must have checked score_index against first_word_scores; only the arc it names is
  // checked here. Both arrays are tested because first_word_choice reads both at the same index.
  const std::uint64_t arc = state.first_word_scores[score_index].arc;
  return arc < state.first_word_arcs.size() && arc < state.first_word_segments.size();
}

// The choice of one first word: its arc and that arc's pieces.
NativeChoice first_word_choice(const RealtimeState& state, PublishedCandidate display, std::uint64_t arc,
                               ChoiceOrigin origin, bool characters_only, double raw_score, double ranking_score) {
  // One arc gives one segment, and the span of length one below pairs it with the piece list at
  // the same index, so segments and input traces have equal length.
  std::vector<SegmentText> segments;
  segments.push_back(format_arc_segment(state.first_word_arcs[arc]));
  return make_native_choice(std::move(display), origin, characters_only, std::move(segments),
                            std::span<const SpellingPieces>(&state.first_word_segments[arc], 1), raw_score,
                            ranking_score, state.transitions.left_context_text);
}

Result<std::uint32_t> unigram_count(const LexiconFile& lexicon, std::uint32_t id) {
  const auto count = word_value_at(lexicon, id);
  if (!count) return fail(describe_lexicon_damage(count.error()));
  return *count;
}

// Holds the count beside the id so that sorting needs no further reads of the lexicon.
struct CountedWord {
  std::uint32_t count = 0;
  std::uint32_t id = 0;
};

// Count descending, then id ascending: equal counts keep one fixed order.
bool more_frequent(const CountedWord& a, const CountedWord& b) {
  // For (count 7, id 9), (count 7, id 4) and (count 3, id 1) the order of ids is 4, 9, 1.
  return a.count != b.count ? a.count > b.count : a.id < b.id;
}

// Repeated ids are kept. They read the same count, so the sort puts them side by side, which
// prefix_scan_ids relies on. One unreadable count fails the whole list.
Result<std::vector<CountedWord>> counted_words(const LexiconFile& lexicon, std::span<const std::uint32_t> ids) {
  std::vector<CountedWord> words;
  words.reserve(ids.size());
  for (const std::uint32_t id : ids) {
    auto count = unigram_count(lexicon, id);
    if (!count) return std::unexpected(std::move(count.error()));
    words.push_back({*count, id});
  }
  std::sort(words.begin(), words.end(), more_frequent);
  return words;
}

// The words of the code-table entries that begin with key, most frequent first, each once.
Result<std::vector<std::uint32_t>> prefix_scan_ids(const Engine& engine, std::string_view key,
                                                   const CancelFlag* cancel) {
  const KeyList& table = engine.translit_keys.keys();
  std::vector<std::uint32_t> ids;
  // lower_bound gives the first key not less than the searched one. Entries that share the prefix
  // follow it in one run of the sorted table, so the first key without the prefix ends the scan.
  for (std::size_t i = table.lower_bound(key); i < table.size() && ids.size() < kCodeTablePrefixScan; ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    if (!table.key_at(i).starts_with(key)) break;
    ids.push_back(table.value_at(i));
  }
  auto words = counted_words(engine.lexicon, ids);
  if (!words) return std::unexpected(std::move(words.error()));
  ids.clear();
  for (const CountedWord& w : *words) {
    // Comparing with the last kept id is enough, as equal ids are neighbours after the sort: 4, 4,
    // 9 becomes 4, 9.
    if (ids.empty() || ids.back() != w.id) ids.push_back(w.id);
  }
  // The cut comes after repeats are gone, so a word stored under several keys takes only one of
  // the sixteen places.
  if (ids.size() > kCodeTableWords) ids.resize(kCodeTableWords);
  return ids;
}

// The first distinct words of the grouped bucket of key, in stored order.
Result<std::vector<std::uint32_t>> bucket_ids(const Engine& engine, std::string_view key, const CancelFlag* cancel) {
  std::vector<std::uint32_t> ids;
  const auto values = aux_lookup_one(engine.translit_buckets, key);
  // A lookup without a result is an empty list, not an error, so the caller simply shows no
  // code-table words.
  if (!values) return ids;
  for (const std::uint32_t id : *values) {
    if (ids.size() == kCodeTableWords) break;
    if (is_cancelled(cancel)) return fail("cancelled");
    // The bucket is not sorted here, so a repeat may stand anywhere and the whole kept list is
    // searched. That list has at most fifteen ids at this point.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// Tries the exact key first, and any exact hit keeps the wider sources out altogether. Without a
// hit the length of the key decides between the prefix scan and the grouped bucket.
Result<std::vector<std::uint32_t>> code_table_ids(const Engine& engine, std::string_view key, const CancelFlag* cancel) {
  const KeyList& table = engine.translit_keys.keys();
  auto exact = aux_lookup_all(table, key, table.size(), cancel);
  if (!exact) return fail("cancelled");
  if (!exact->empty()) return std::move(*exact);
  // The leading ";" counts as a character: ";abcd" has five and is scanned by prefix, while ";abc"
  // has four and goes to its bucket.
  if (count_char_starts(key) >= kPrefixScanFrom) return prefix_scan_ids(engine, key, cancel);
  return bucket_ids(engine, key, cancel);
}

}  // namespace

// Turns one lead item into its published form, consuming the item. The display is moved out only
// at the return, so the choice built before it works on a copy. An item with source none passes
// through with no native choice.
Result<PublishedLead> publish_partial(const RealtimeState& state, LeadItem item, const RealtimeQuery& query,
                                      const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  std::optional<NativeChoice> choice;
  switch (item.source) {
    case LeadSource::boxed_choice:
      // A box that another holder still shares is copied, never emptied under it.
      if (item.choice == nullptr) return fail("published partial has no native choice");
      choice = item.choice.use_count() == 1 ? std::move(*item.choice) : *item.choice;
      break;
    case LeadSource::first_word_score: {
      // This range check has to come before names_first_word_arc, which indexes the scores
      // unchecked.
      if (item.score_index >= state.first_word_scores.size()) return fail("published partial has no native first arc");
      if (!names_first_word_arc(state, item.score_index)) return fail(std::string(kInvalidWordGraph));
      // A partial has no separate ranking score, so the raw score is passed for both.
      choice = first_word_choice(state, item.display, state.first_word_scores[item.score_index].arc,
                                 ChoiceOrigin::partial, false, item.raw_score, item.raw_score);
      break;
    }
    case LeadSource::none: break;
  }
  if (choice) {
    // Only the success of the digest matters here. Its value is dropped, and an error stops the
    // publication of this lead.
    auto bound = native_choice_digest(*choice, query);
    if (!bound) return std::unexpected(std::move(bound.error()));
  }
  return PublishedLead{std::move(item.display), item.flags, std::move(choice)};
}

// A whole candidate names one first-word arc through its score index, while a sentence candidate
// carries a path of graph arcs. Every index is checked before use, so a candidate that does not
// fit the state gives an error.
Result<NativeChoice> publish_whole(const RealtimeState& state, const RealtimeCandidate& candidate,
                                   bool characters_only) {
  const double ranking = characters_only ? candidate.raw_score : candidate.rank_score;
  if (const auto* whole = std::get_if<WholeOrigin>(&candidate.origin)) {
    if (whole->first_index >= state.first_word_scores.size()) return fail("published whole has no native first arc");
    if (!names_first_word_arc(state, whole->first_index)) return fail(std::string(kInvalidWordGraph));
    return first_word_choice(state, candidate.display, state.first_word_scores[whole->first_index].arc,
                             ChoiceOrigin::whole, characters_only, candidate.raw_score, ranking);
  }
  // std::get throws when the origin holds another alternative, so a further kind of origin would
  // need its own branch before this line.
  const auto& path = std::get<SentenceOrigin>(candidate.origin).arc_path;
  // Without a graph the pointer stays null and the first index of the path fails. An empty path
  // never reaches that test and yields a choice with no segments.
  const std::vector<WordGraphArc>* arcs = state.graph ? &state.graph->arcs : nullptr;
  std::vector<SegmentText> segments;
  segments.reserve(path.size());
  for (const std::uint64_t index : path) {
    if (arcs == nullptr || index >= arcs->size()) return fail("published sentence has no native arc");
    segments.push_back(format_arc_segment((*arcs)[index]));
  }
  // The same path now indexes span_segments, which runs parallel to the graph's arcs. Walking it
  // in the same order keeps segment i and piece list i on the same arc.
  std::vector<SpellingPieces> pieces;
  pieces.reserve(path.size());
  for (const std::uint64_t index : path) {
    if (index >= state.span_segments.size()) return fail("published sentence has no native input trace");
    pieces.push_back(state.span_segments[index]);
  }
  return make_native_choice(candidate.display, ChoiceOrigin::sentence, characters_only, std::move(segments), pieces,
                            candidate.raw_score, ranking, state.transitions.left_context_text);
}

// The arc index is not checked here: the caller must pass one that lies within both
// first_word_arcs and first_word_segments.
NativeChoice character_native_choice(const RealtimeState& state, PublishedCandidate display,
                                     std::uint64_t first_word_arc, double raw_score, ChoiceOrigin origin,
                                     double ranking_score) {
  return first_word_choice(state, std::move(display), first_word_arc, origin, true, raw_score, ranking_score);
}

// Copies each piece behind the given pointers into a trace, so the choice does not keep the
// pointers themselves. Callers pass one piece list for each segment, in the same order; this
// function does not compare the two lengths.
NativeChoice make_native_choice(PublishedCandidate display, ChoiceOrigin origin, bool characters_only,
                                std::vector<SegmentText> segments, std::span<const SpellingPieces> pieces,
                                double raw_score, double ranking_score, std::optional<std::string> context_tail) {
  NativeChoice choice;
  choice.display = std::move(display);
  choice.segments = std::move(segments);
  choice.input_traces.reserve(pieces.size());
  for (const SpellingPieces& list : pieces) {
    std::vector<InputTrace> traces;
    traces.reserve(list.size());
    for (const SpellingPiece* piece : list) traces.push_back(*piece);
    // The finished trace list is immutable and shared, so copying a choice, as publish_partial may
    // do, does not copy the traces.
    choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>(std::move(traces)));
  }
  choice.context_tail = std::move(context_tail);
  choice.raw_score = raw_score;
  choice.ranking_score = ranking_score;
  choice.characters_only = characters_only;
  choice.origin = origin;
  return choice;
}

SegmentText format_arc_segment(const WordGraphArc& arc) {
  SegmentText segment;
  segment.text.assign(arc.text);
  // A null data pointer means that the arc has no reading, and the segment's reading is left
  // untouched. An empty reading with a non-null pointer is still assigned.
  if (arc.reading.data() != nullptr) segment.reading = arc.reading;
  // The copy writes over existing elements and cannot grow the target, so the segment needs at
  // least as many places here as the arc has.
  std::copy(arc.syllable_ends.begin(), arc.syllable_ends.end(), segment.syllable_ends.begin());
  segment.ordinal = arc.ordinal;
  segment.start = arc.start;
  segment.end = arc.end;
  segment.bonus = arc.bonus;
  segment.word = arc.word;
  segment.raw_start = arc.raw_start;
  segment.raw_end = arc.raw_end;
  segment.exact = arc.exact;
  segment.narrow = arc.narrow;
  segment.lexical = arc.lexical;
  segment.unedited = arc.unedited;
  segment.start_pending = arc.start_pending;
  segment.end_pending = arc.end_pending;
  segment.mode = arc.mode;
  segment.flags = arc.flags;
  return segment;
}

// Looks the letters up under a leading ";", so "ab" is searched as ";ab", then ranks, filters and
// converts the words found. A word that is rejected or blocked is skipped, while a read or
// conversion error fails the whole list.
Result<std::vector<PublishedCandidate>> code_table_candidates(const EngineHandle& view, std::string_view key_letters,
                                                              std::uint64_t key_count,
                                                              const DisplayConversionTable* table,
                                                              const CancelFlag* cancel) {
  const Engine& engine = *view.engine;
  const std::string key = std::string(";").append(key_letters);
  auto ids = code_table_ids(engine, key, cancel);
  if (!ids) return std::unexpected(std::move(ids.error()));
  // Exact hits and bucket words do not come in order of frequency, so the ids of every source are
  // ranked here.
  auto words = counted_words(engine.lexicon, *ids);
  if (!words) return std::unexpected(std::move(words.error()));

  // The lower bound of 1 keeps the division below defined for a lexicon whose total is zero.
  const double total = static_cast<double>(std::max<std::uint64_t>(engine.lexicon.total_count, 1));
  std::vector<PublishedCandidate> candidates;
  for (const CountedWord& word : *words) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const auto text = word_text(engine.lexicon, word.id);
    if (!text) return fail(describe_lexicon_damage(text.error()));
    if (is_rejected_text(view, *text) || is_blocked_text(view.user_model.get(), engine, *text)) continue;
    auto shown = resolve_candidate_text(table, *text, cancel);
    if (!shown) return std::unexpected(std::move(shown.error()));
    // Checked again because the conversion may turn an accepted stored text into a rejected shown
    // one.
    if (is_rejected_text(view, *shown)) continue;
    const double p = std::max(static_cast<double>(word.count) / total, kLeastProbability);
    auto ln_p = ln_positive(p);
    if (!ln_p) return std::unexpected(std::move(ln_p.error()));
    PublishedCandidate candidate;
    candidate.text = std::move(*shown);
    // A count of 50 in a total of 1000000 gives p = 0.00005 and a score near 0.0000015. The cap
    // matters only when the count is over about 33 times the total: a count of 100 with a total
    // taken as 1 would give about 3.02 and becomes 1.0.
    candidate.ui_score = std::min(std::exp(*ln_p - kCodeTableScoreShift), 1.0);
    candidate.key_count = key_count;
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

// Counts characters rather than bytes, so a Chinese character of three UTF-8 bytes stays. An empty
// text counts zero and is removed.
std::vector<PublishedCandidate> keep_single_characters(std::vector<PublishedCandidate> candidates) {
  std::erase_if(candidates, [](const PublishedCandidate& c) { return count_char_starts(c.text) != 1; });
  return candidates;
}

// The source none tells publish_partial that there is no arc or boxed choice to read, so these
// words are published by their display alone.
std::vector<LeadItem> wrap_code_candidates(std::vector<PublishedCandidate> candidates) {
  std::vector<LeadItem> items;
  items.reserve(candidates.size());
  for (PublishedCandidate& candidate : candidates) {
    LeadItem item;
    item.source = LeadSource::none;
    item.display = std::move(candidate);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tavn
