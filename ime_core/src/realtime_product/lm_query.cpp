// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/lm_query.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "ime_core/base/f64_order.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/engine/engine.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/pinyin/key_position.h"
#include "ime_core/aux_cache/aux_lookup.h"
#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_lookup.h"

namespace tavn {
namespace {

// The suffix score of an arc that crosses the run but cannot reach the end of the input.
constexpr double kUnreachableSuffix = -30.0;
// What each letter a completion adds beyond the typed keys costs.
constexpr double kSingleKeyCompletionCost = -0.7;
// Applies whenever the whole input holds more than one key. At least one letter is charged, so a
// completion that adds nothing still costs 2.0.
constexpr double kCompletionCost = -2.0;
// Marks a position or syllable that nothing has scored yet. Callers test for it with std::isfinite
// before adding to it.
constexpr double kNegativeInfinity = -std::numeric_limits<double>::infinity();

// The one error text for a cancelled call in this file, so every helper here that stops on the
// flag reports it the same way.
std::unexpected<std::string> cancelled() { return fail("cancelled"); }

// Key indexes [first, end) of the first run of keys not typed as themselves.
struct OpenRun {
  // Both are key indexes, not byte offsets or graph positions; parse.key_offsets and
  // key_index_position convert them.
  std::size_t first = 0;
  std::size_t end = 0;
};

// An entry of 0 in parse.exact marks an open key. With exact = 1,0,0,1 the run is [1, 3); an
// apostrophe recorded at index 2 would cut it to [1, 2). No open key gives nullopt, so a returned
// run holds at least one key. parse.exact must have an entry for every key.
std::optional<OpenRun> first_open_run(const KeyParse& parse) {
  const std::size_t keys = parse.key_count();
  const auto open = std::find(parse.exact.begin(), parse.exact.begin() + static_cast<std::ptrdiff_t>(keys), 0);
  if (open == parse.exact.begin() + static_cast<std::ptrdiff_t>(keys)) return std::nullopt;
  OpenRun run;
  run.first = static_cast<std::size_t>(open - parse.exact.begin());
  const auto& apostrophes = parse.apostrophe_positions();
  run.end = run.first + 1;
  while (run.end < keys) {
    // An apostrophe ends the run even when the key after it is open too, so a proposed spelling
    // cannot reach across a separator the user typed.
    if (!apostrophes.empty() && apostrophes.contains(run.end)) break;
    if (parse.exact[run.end] != 0) break;
    ++run.end;
  }
  return run;
}

// The best score from each position to the end of the input over unflagged arcs; -inf where the
// end cannot be reached. Arcs are ordered by start, so every end value is final before it is read.
Result<std::vector<double>> suffix_scores(const RealtimeState& state, const CancelFlag* cancel) {
  const WordGraph& graph = *state.graph;
  // Positions are the boundaries between steps, 0 to position_count inclusive, hence the extra
  // slot. The last one scores 0 because nothing remains after it.
  std::vector<double> suffix(graph.position_count + 1, kNegativeInfinity);
  suffix[graph.position_count] = 0.0;
  const LexiconFile& lexicon = state.engine.engine->lexicon;
  for (std::size_t a = graph.arcs.size(); a-- > 0;) {
    if (is_cancelled(cancel)) return cancelled();
    const WordGraphArc& arc = graph.arcs[a];
    // The dead-end test has to come before the sum: adding minus infinity would trip the
    // non-finite check below and fail the whole query instead of passing over one arc.
    if ((arc.flags & 1) != 0 || !std::isfinite(suffix[arc.end])) continue;
    auto base = arc_base_score(lexicon, arc);
    if (!base) return std::unexpected(std::move(base.error()));
    const double score = *base + suffix[arc.end];
    if (!std::isfinite(score)) return fail(kNonfiniteText);
    // Several arcs may leave one position and the best wins. Arcs from 2 to the end scoring -3 and
    // -5 leave suffix[2] at -3, and an arc from 0 to 2 scoring -1 then gives suffix[0] = -4.
    suffix[arc.start] = std::max(suffix[arc.start], score);
  }
  return suffix;
}

// Marks each position that some chain of arcs from position 0 arrives at. One forward pass is
// enough because arcs are ordered by start. Unlike suffix_scores it follows flagged arcs as well,
// so a position may be reachable through an arc that may not itself propose a spelling.
Result<std::vector<std::uint8_t>> reachable_positions(const WordGraph& graph, const CancelFlag* cancel) {
  std::vector<std::uint8_t> reach(graph.position_count + 1, 0);
  reach[0] = 1;
  for (const WordGraphArc& arc : graph.arcs) {
    if (is_cancelled(cancel)) return cancelled();
    if (reach[arc.start] != 0) reach[arc.end] = 1;
  }
  return reach;
}

// The arc's first piece of the open layout that begins at the byte offset.
const SpellingPiece* next_open_piece_at(SpellingPieces pieces, std::uint64_t byte_start) {
  for (const SpellingPiece* piece : pieces) {
    // The list may hold null entries, and pieces marked cross are passed over even when their
    // start fits. The pointer returned is borrowed from the list's owner.
    if (piece && !piece->cross && piece->start == byte_start) return piece;
  }
  return nullptr;
}

// Best score and furthest end of each proposed spelling. Texts are views into pieces the state or
// the call keeps alive.
struct SpellingScore {
  double score = 0.0;
  std::uint64_t end = 0;
};
using SpellingMap = std::map<std::string_view, SpellingScore, std::less<>>;

// Keeps one score per text: the higher score wins, and on a tie the further end. After (-4, end
// 3), a (-4, end 5) replaces it, while a (-6, end 7) is ignored.
void update_spelling(SpellingMap& map, std::string_view text, double score, std::uint64_t end) {
  // try_emplace keeps the view from the first insertion as the key even when a later call replaces
  // the score, so the piece that first proposed a text must outlive the map.
  const auto [entry, added] = map.try_emplace(text, SpellingScore{score, end});
  if (added) return;
  SpellingScore& stored = entry->second;
  if (score > stored.score || (score == stored.score && end > stored.end)) stored = {score, end};
}

// A spelling that passed the filters and waits for its arc's forward score; suffix is the score of
// the rest of the input after the arc.
struct SpellingSlot {
  std::size_t arc = 0;
  std::string_view text;
  std::uint64_t end = 0;  // node position
  double suffix = 0.0;
};

// Steps over the arcs that cross the run's first position: each proposes the spelling of its
// open piece there, scored by the best path through it.
Result<void> add_arc_spellings(const RealtimeState& state, const KeyParse& parse, const OpenRun& run,
                               std::uint64_t run_position, const SyllableInventory& inventory, SpellingMap& map,
                               const CancelFlag* cancel) {
  const WordGraph& graph = *state.graph;
  auto suffix = suffix_scores(state, cancel);
  if (!suffix) return std::unexpected(std::move(suffix.error()));
  auto reach = reachable_positions(graph, cancel);
  if (!reach) return std::unexpected(std::move(reach.error()));

  // Each arc fills at most its own slot, so the filled slots, in arc order, are all there is.
  std::vector<SpellingSlot> slots;
  // Pieces are matched by byte offset while arcs are matched by graph position, so the run's start
  // is needed in both forms.
  const std::uint64_t run_offset = parse.key_offsets[run.first];
  for (std::size_t a = 0; a < graph.arcs.size(); ++a) {
    if (is_cancelled(cancel)) return cancelled();
    const WordGraphArc& arc = graph.arcs[a];
    if ((*reach)[arc.start] == 0 || (arc.flags & 1) != 0) continue;
    // The interval is half open. With the run at position 2, arcs 0 to 3 and 2 to 4 cross it, but
    // an arc 0 to 2 ends before the open key and does not.
    if (!(arc.start <= run_position && run_position < arc.end)) continue;
    // span_segments runs parallel to the arcs but may be shorter; an arc past its end has no piece
    // and proposes nothing.
    const SpellingPiece* piece =
        a < state.span_segments.size() ? next_open_piece_at(state.span_segments[a], run_offset) : nullptr;
    if (piece == nullptr || !is_accepted_spelling(inventory, piece->text)) continue;
    // Turns the piece's byte end into an exclusive key index: the first key that starts at or
    // after that byte. This relies on key_offsets being ascending.
    const auto k = static_cast<std::size_t>(
        std::lower_bound(parse.key_offsets.begin(), parse.key_offsets.end(), piece->end) - parse.key_offsets.begin());
    // The piece must cover at least one key and stay inside the run. For the run [1, 3), k may be
    // 2 or 3; 1 would be empty and 4 would take in keys outside the run.
    if (!(run.first < k && k <= run.end)) continue;
    const double after = (*suffix)[arc.end];
    // An arc with no way on to the end keeps its spelling at a heavy penalty instead of losing it:
    // a forward score of -5 becomes -35.
    slots.push_back({a, piece->text, key_index_position(parse, k), std::isfinite(after) ? after : kUnreachableSuffix});
  }

  const auto& arc_best = state.forward_result->arc_best;
  for (const SpellingSlot& slot : slots) {
    if (is_cancelled(cancel)) return cancelled();
    // An arc without a forward score lies on no scored path, so its spelling is dropped without an
    // error.
    if (slot.arc >= arc_best.size() || !arc_best[slot.arc]) continue;
    const double total = *arc_best[slot.arc] + slot.suffix;
    if (!std::isfinite(total)) return fail(kNonfiniteText);
    update_spelling(map, slot.text, total, slot.end);
  }
  return {};
}

// Scores of words that could complete the open tail, right after the best path to the run.
class CompletionScorer {
 public:
  // Made for one run position: the context and evidence cached below depend on the last word and
  // on at_start_, which stay fixed for the object's life. It holds a reference to the state, which
  // must outlive it.
  CompletionScorer(RealtimeState& state, std::uint64_t run_position, const std::optional<PositionBest>& best,
                   const CancelFlag* cancel)
      : state_(state), at_start_(run_position == 0), cancel_(cancel) {
    // Without a best path to the run, or when that path has no last word, last_word_ stays empty
    // and scoring goes through without_context.
    if (best) last_word_ = best->last_word;
  }

  Result<double> operator()(std::uint32_t word) {
    if (last_word_) return after_last_word(word);
    return without_context(word);
  }

 private:
  Result<double> after_last_word(std::uint32_t word) {
    // The lookup does not depend on the candidate word, so the first call makes it and later words
    // reuse it. A failed lookup is returned, not cached.
    if (!context_) {
      auto context = word_transition_lookup(state_.transitions, WordHistory{std::nullopt, last_word_}, at_start_, cancel_);
      if (!context) return std::unexpected(std::move(context.error()));
      context_ = *context;
    }
    return transition_score(state_.transitions, *context_, word, cancel_);
  }

  // Starts from the word's base probability, mixes in the query's evidence, then the context's,
  // takes the logarithm and finally adds the choice weight. The order matters: each mix takes the
  // previous result as its prior, and the weight is a term in log space.
  Result<double> without_context(std::uint32_t word) {
    TransitionState& transitions = state_.transitions;
    if (is_cancelled(cancel_)) return cancelled();
    // This path does not call transition_score, so it adds itself to the shared count.
    ++transitions.counters.transition_calls;
    // The word's text, unigram share (0 for a user word), count in the query's evidence and
    // choice word weight, as every transition score reads them.
    auto inputs = word_transition_inputs(transitions, word);
    if (!inputs) return std::unexpected(std::move(inputs.error()));
    double p = inputs->base_probability;
    // The evidence for an empty history is the same for every word, so it is fetched once. A null
    // result is stored too and is not looked up again.
    if (!evidence_) {
      auto evidence = context_personal_evidence(transitions, std::nullopt, at_start_, cancel_);
      if (!evidence) return std::unexpected(std::move(evidence.error()));
      evidence_ = *evidence;
    }
    const PersonalEvidence* query_evidence = transitions.evidence.query.get();
    const bool query_counts = query_evidence != nullptr && query_evidence->mass > 0.0;
    const bool context_counts = *evidence_ && (*evidence_)->applies_in_context();
    if (query_counts || context_counts) {
      // When only the context evidence counts, a query evidence without mass is still mixed in,
      // with a count of zero for the word.
      if (query_evidence != nullptr) {
        auto mixed = posterior_word_probability(query_evidence->row, p, query_counts ? inputs->static_evidence_count : 0.0);
        if (!mixed) return mixed;
        p = *mixed;
      }
      if (context_counts) {
        const PersonalEvidence& context = **evidence_;
        // The prior here is p as the query evidence left it, so the two sources are chained, not
        // averaged.
        auto mixed = posterior_word_probability(context.row, p, static_word_weight_lookup(context.table, inputs->text));
        if (!mixed) return mixed;
        p = *mixed;
      }
    }
    auto score = composing_log_probability(p);
    if (!score) return score;
    double s = *score;
    if (!transitions.choice_weights_off) {
      auto weight = choice_weight(*inputs);
      if (!weight) return weight;
      s += *weight;
      // Two finite terms can still overflow when added, so the sum is checked again after the
      // weight.
      if (!std::isfinite(s)) return fail(kNonfiniteText);
    }
    if (is_cancelled(cancel_)) return cancelled();
    return s;
  }

  // The word weight, memoised per word for the rest of the query, plus at the sentence start the
  // weight of the pair (left context, word).
  Result<double> choice_weight(const WordTransitionInputs& inputs) {
    TransitionState& transitions = state_.transitions;
    // The memo holds the word weight alone. The pair weight is added to this local copy, so it
    // never leaks into the stored value. The first weight stored for a word stays in force.
    double weight = transitions.choice_weight_memo.try_emplace(inputs.word, inputs.choice_word_weight).first->second;
    if (at_start_ && transitions.left_context_text) {
      weight += choice_pair_lookup(transitions.query.choice(), *transitions.left_context_text, inputs.text);
    }
    if (!std::isfinite(weight)) {
      return fail(signed_evidence_error_text({SignedEvidenceFault::NonfiniteParameter, {}, 0}));
    }
    return weight;
  }

  RealtimeState& state_;
  bool at_start_;
  const CancelFlag* cancel_;
  std::optional<std::uint32_t> last_word_;
  // Empty until after_last_word first needs it.
  std::optional<std::uint64_t> context_;
  // Two levels of absence: an empty optional means not looked up yet, a null reference inside it
  // means looked up and nothing found.
  std::optional<PersonalEvidenceRef> evidence_;
};

// The index of the next syllable at or after from whose text begins with prefix; the count when none.
std::size_t next_syllable_with_prefix(std::span<const std::string> syllables, std::string_view prefix,
                                      std::size_t from) {
  while (from < syllables.size() && !std::string_view(syllables[from]).starts_with(prefix)) ++from;
  return from;
}

// The words whose reading is exactly the syllable, at most 400.
Result<std::vector<std::uint32_t>> syllable_word_ids(const Engine& engine, std::string_view syllable,
                                                     const CancelFlag* cancel) {
  // The limit passed is the table's own size, so the number of keys in it is the only cap set
  // here.
  const KeyList& table = engine.translit_keys.keys();
  auto ids = aux_lookup_all(table, syllable, table.size(), cancel);
  if (!ids) return cancelled();
  return std::move(*ids);
}

// Bundles borrowed references to keep add_completions' parameter list short. It owns nothing and
// is valid only while lm_query's locals are.
struct CompletionRun {
  const KeyParse& parse;
  const OpenRun& run;
  std::uint64_t run_position;
  const SyllableInventory& inventory;
};

// Completions of the open tail to whole syllables, each proposed under the typed prefix's text.
// Pieces hold the texts the map points into.
Result<void> add_completions(RealtimeState& state, const CompletionRun& at, std::vector<SharedSegment>& pieces,
                             SpellingMap& map, const CancelFlag* cancel) {
  const std::span<const std::string> prefixes = syllable_at_key_position(at.inventory, at.parse, at.run_position);
  if (prefixes.empty()) return {};
  const auto& position_best = state.forward_result->position_best;
  // Empty when the run's position has no best path. Completions are then still offered, with a
  // prefix score of 0 and no last word as context.
  const std::optional<PositionBest> best =
      at.run_position < position_best.size() ? position_best[at.run_position] : std::nullopt;
  const double prefix_score = best ? best->raw_score : 0.0;
  // The choice goes by the keys of the whole input, not of the run: a single open key after
  // several exact ones still pays the higher cost.
  const double cost = at.parse.key_count() == 1 ? kSingleKeyCompletionCost : kCompletionCost;
  // Keys from the start of the run to the end of the input. It is signed because the subtraction
  // below goes negative when a syllable is shorter than that.
  const auto remaining = static_cast<std::int64_t>(at.parse.key_count() - at.run.first);
  const std::uint64_t end = state.graph->position_count;
  CompletionScorer word_score(state, at.run_position, best, cancel);
  const std::span<const std::string> syllables = at.inventory.syllables;

  for (const std::string& prefix : prefixes) {
    SharedSegment piece = admit_open_layout_spans(at.parse, at.inventory, at.run_position, prefix);
    if (!is_accepted_spelling(at.inventory, piece->text)) continue;
    // The piece is stored before its text is viewed. Growth of the vector moves the shared
    // pointers, not the pieces they point to, so earlier views in the map stay valid.
    const std::string_view text = pieces.emplace_back(std::move(piece))->text;
    // Visits each syllable that begins with the prefix. All of them are filed under the same text,
    // so the map ends up with the best completion of that prefix.
    for (std::size_t y = next_syllable_with_prefix(syllables, prefix, 0); y < syllables.size();
         y = next_syllable_with_prefix(syllables, prefix, y + 1)) {
      if (is_cancelled(cancel)) return cancelled();
      auto ids = syllable_word_ids(*state.engine.engine, syllables[y], cancel);
      if (!ids) return std::unexpected(std::move(ids.error()));
      double best_word = kNegativeInfinity;
      for (const std::uint32_t word : *ids) {
        auto score = word_score(word);
        if (!score) return std::unexpected(std::move(score.error()));
        best_word = std::max(best_word, *score);
      }
      // No word has this reading, so the syllable cannot complete the tail. Skipping it here keeps
      // minus infinity from being reported as a non-finite error.
      if (!std::isfinite(best_word)) continue;
      double z = best_word + prefix_score;
      if (!std::isfinite(z)) return fail(kNonfiniteText);
      const auto extra = static_cast<std::int64_t>(syllables[y].size()) - remaining;
      // With two keys remaining, a five-letter syllable adds three letters and costs -6.0; a
      // two-letter one adds none but is charged for one, -2.0. For a single-key input, a
      // five-letter syllable costs 4 times -0.7, or -2.8.
      z += cost * static_cast<double>(std::max<std::int64_t>(extra, 1));
      if (!std::isfinite(z)) return fail(kNonfiniteText);
      update_spelling(map, text, z, end);
    }
  }
  return {};
}

// Copies the texts out of the map, so the entries no longer depend on the pieces. The probability
// field holds a log score until normalise_lm_entries runs. All entries share one start, since all
// begin at the run.
std::vector<LmQueryEntry> collect_lm_entries(const SpellingMap& map, const KeyParse& parse, std::string_view keys,
                                             std::uint64_t run_position) {
  std::vector<LmQueryEntry> entries;
  entries.reserve(map.size());
  const std::uint64_t start = skip_apostrophes(parse, run_position, keys);
  for (const auto& [text, scored] : map) {
    entries.push_back({std::string(text), scored.score, start, skip_apostrophes(parse, scored.end, keys)});
  }
  return entries;
}

// Scores become probabilities relative to the best one.
Result<void> normalise_lm_entries(std::vector<LmQueryEntry>& entries, const CancelFlag* cancel) {
  // Subtracting the best score first makes the largest term exp(0) = 1, so the sum is at least 1
  // and the division cannot be by zero, however low the scores. Scores -10 and -11 give 1 and
  // 0.368, hence about 0.731 and 0.269.
  if (entries.empty()) return {};
  double best = entries.front().probability;
  for (const LmQueryEntry& entry : entries) best = std::max(best, entry.probability);
  double sum = 0.0;
  for (const LmQueryEntry& entry : entries) sum += std::exp(entry.probability - best);
  for (LmQueryEntry& entry : entries) {
    if (is_cancelled(cancel)) return cancelled();
    entry.probability = std::exp(entry.probability - best) / sum;
  }
  return {};
}

}  // namespace

// Accepts a whole syllable or an open prefix of one at any length, but an abbreviation only up to
// two bytes. Empty text is refused before any lookup.
bool is_accepted_spelling(const SyllableInventory& inventory, std::string_view text) {
  if (text.empty()) return false;
  constexpr ChineseInputLayout letters = ChineseInputLayout::letters;
  if (!inventory.syllables_for_key(letters, text).empty() || !inventory.open_prefixes_for(letters, text).empty()) {
    return true;
  }
  return text.size() < 3 && !inventory.abbreviation_syllables(letters, text).empty();
}

// Highest first, ties by text. Comparing integer keys keeps the ordering consistent for every
// double, which std::stable_sort requires and a plain comparison would not give for NaN.
void sort_lm_entries(std::vector<LmQueryEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const LmQueryEntry& a, const LmQueryEntry& b) {
    const std::int64_t ka = f64_total_order_key(a.probability);
    const std::int64_t kb = f64_total_order_key(b.probability);
    if (ka != kb) return ka > kb;
    return a.text < b.text;
  });
}

// Returns the first match in the current order, so on sorted entries it is the best scored one.
// The count of entries means none matched.
std::size_t find_entry_for_typed_key(const std::vector<LmQueryEntry>& entries, ChineseInputLayout layout,
                                     char typed_key) {
  const std::string_view key(&typed_key, 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (maps_to_keys(entries[i].text, layout, key)) return i;
  }
  return entries.size();
}

std::vector<std::string> canonical_arc_texts(std::span<const WordGraphArc> arcs) {
  std::vector<std::string> texts;
  texts.reserve(arcs.size());
  // emplace_back returns the new empty string, and the JSON is written straight into it.
  for (const WordGraphArc& arc : arcs) append_canonical_arc_json(texts.emplace_back(), format_arc_segment(arc), ArcValues::full);
  return texts;
}

// A state without a graph still gives a complete record, with an empty arcs array; first_word_arcs
// is written independently of the graph.
std::string format_admitted_arcs_record(const RealtimeState& state) {
  static const std::vector<WordGraphArc> kNoArcs;
  const auto append_joined = [](std::string& out, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) out.push_back(',');
      out += texts[i];
    }
  };
  std::string record = "{\"kind\":\"canonical_admitted_arcs\",\"arcs\":[";
  append_joined(record, canonical_arc_texts(state.graph ? state.graph->arcs : kNoArcs));
  record += "],\"first_word_arcs\":[";
  append_joined(record, canonical_arc_texts(state.first_word_arcs));
  record += "]}";
  return record;
}

std::string shared_text_to_string(const std::shared_ptr<const std::string>& text) {
  return text ? std::string(*text) : std::string();
}

Result<std::vector<LmQueryEntry>> lm_query(RealtimeState& state, const KeyParse& parse, std::string_view keys,
                                           std::uint64_t limit, const CancelFlag* cancel) {
  // These cases are settled before the forward search, so a query that can have no answer costs no
  // search.
  if (limit == 0 || parse.key_count() == 0) return std::vector<LmQueryEntry>();
  const std::optional<OpenRun> run = first_open_run(parse);
  if (!run) return std::vector<LmQueryEntry>();
  const std::uint64_t run_position = key_index_position(parse, run->first);

  // Must come before the helpers below, which read the graph and the forward result from the state
  // without checking them.
  if (auto searched = run_forward_search(state, cancel); !searched) return std::unexpected(std::move(searched.error()));
  const Engine* engine = state.engine.engine.get();
  if (engine == nullptr || !engine->chinese || !engine->chinese->inventory) return fail("missing Chinese assets");
  const SyllableInventory& inventory = *engine->chinese->inventory;

  SpellingMap map;
  // Owns the texts that add_completions puts in the map, so it has to live until
  // collect_lm_entries has copied them.
  std::vector<SharedSegment> completion_pieces;
  if (auto added = add_arc_spellings(state, parse, *run, run_position, inventory, map, cancel); !added) {
    return std::unexpected(std::move(added.error()));
  }
  // Only a run that reaches the last key can be completed; one followed by an exact key or an
  // apostrophe has its extent fixed by what comes next.
  if (run->end == parse.key_count()) {
    const CompletionRun at{parse, *run, run_position, inventory};
    if (auto added = add_completions(state, at, completion_pieces, map, cancel); !added) {
      return std::unexpected(std::move(added.error()));
    }
  }

  std::vector<LmQueryEntry> entries = collect_lm_entries(map, parse, keys, run_position);
  sort_lm_entries(entries);
  // For a single open key, the best entry that maps to the key actually typed goes first, even
  // above higher scores. Rotating keeps the others in order: with the match at index 2, a, b, c
  // becomes c, a, b.
  if (run->end - run->first == 1) {
    const RangeLayout range = all_marked_in_range(parse, run->first, run->end);
    const std::size_t typed = find_entry_for_typed_key(entries, range.layout, parse.keys[run->first]);
    if (typed < entries.size()) {
      std::rotate(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(typed),
                  entries.begin() + static_cast<std::ptrdiff_t>(typed) + 1);
    }
  }
  // Runs before the cut to the limit, so the probabilities are shares of all the spellings found
  // and those returned may add up to less than 1.
  if (auto normalised = normalise_lm_entries(entries, cancel); !normalised) {
    return std::unexpected(std::move(normalised.error()));
  }
  if (entries.size() > limit) entries.resize(static_cast<std::size_t>(limit));
  return entries;
}

}  // namespace tavn
