// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/first_word_scores.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "ime_core/base/f64_order.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/zh_lattice/lexicon_read_ahead.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_lookup.h"

namespace tavn {
namespace {

std::array<bool, 4> low_flag_bits(std::uint8_t flags) {
  return {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
}

auto arc_fields(const WordGraphArc& arc) {
  return std::make_tuple(arc.start, arc.end, static_cast<std::uint32_t>(arc.word), arc.text, arc.reading,
                         f64_total_order_key(arc.bonus), std::bit_cast<std::uint64_t>(arc.bonus), arc.mode, arc.flags,
                         arc.exact, arc.narrow, arc.lexical, arc.unedited, static_cast<std::uint32_t>(arc.raw_start),
                         static_cast<std::uint32_t>(arc.raw_end), arc.start_pending, arc.end_pending,
                         arc.syllable_ends);
}

// Sorting calls it for every tie, so it stays inline here.
inline std::strong_ordering first_word_order(const WordGraphArc& a, const WordGraphArc& b) {
  if (a.end != b.end) return b.end <=> a.end;
  if (const auto text = a.text <=> b.text; text != 0) return text;
  return arc_fields(a) <=> arc_fields(b);
}

}  // namespace

bool first_word_arc_before(const WordGraphArc& a, const WordGraphArc& b) { return first_word_order(a, b) < 0; }

Result<double> choice_transition_score(TransitionState& state, const WordHistory& history, std::uint32_t word,
                                       bool at_sentence_start, const CancelFlag* cancel) {
  auto context = word_transition_lookup(state, history, at_sentence_start, cancel);
  if (!context) return std::unexpected(context.error());
  return transition_score(state, *context, word, cancel);
}

namespace {

// Raw score descending, then first-word order, then arc index: the order a stable sort of the
// scores (made in arc order) gives, with no equal entries left for a faster sort to move. Each
// entry carries its score key and arc end beside it, so only entries equal in both read their arcs.
void sort_first_words(std::vector<FirstWordScore>& scores, const std::vector<WordGraphArc>& arcs) {
  struct Entry {
    std::int64_t key = 0;
    std::uint64_t end = 0;
    FirstWordScore score;
  };
  std::vector<Entry> entries;
  entries.reserve(scores.size());
  for (const FirstWordScore& score : scores) {
    entries.push_back({f64_total_order_key(score.raw_score), arcs[score.arc].end, score});
  }
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key > b.key;
    if (a.end != b.end) return a.end > b.end;
    if (const auto order = first_word_order(arcs[a.score.arc], arcs[b.score.arc]); order != 0) return order < 0;
    return a.score.arc < b.score.arc;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) scores[i] = entries[i].score;
}

// Rank score descending, then first index, which differs between candidates, so the order is
// complete. Candidates are large: the keys are sorted and each candidate moves once.
void sort_whole_candidates(std::vector<RealtimeCandidate>& whole) {
  struct Key {
    std::int64_t rank = 0;
    std::uint64_t first_index = 0;
    std::size_t at = 0;
  };
  std::vector<Key> keys;
  keys.reserve(whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    keys.push_back({f64_total_order_key(whole[i].rank_score), std::get<WholeOrigin>(whole[i].origin).first_index, i});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.rank != b.rank ? a.rank > b.rank : a.first_index < b.first_index;
  });
  std::vector<RealtimeCandidate> sorted;
  sorted.reserve(whole.size());
  for (const Key& key : keys) sorted.push_back(std::move(whole[key.at]));
  whole = std::move(sorted);
}

// What one call computes; it reaches the state only when the call succeeds.
struct FirstWordResults {
  std::vector<FirstWordScore> scores;
  std::vector<RealtimeCandidate> whole;
  std::vector<PartialCandidate> partial;
  std::vector<ExplanationRecord> explanations;
};

}  // namespace

Result<void> realtime_scores(RealtimeState& state, std::uint64_t key_count, const CancelFlag* cancel) {
  const WordGraph& graph = *state.graph;
  const std::vector<WordGraphArc>& arcs = state.first_word_arcs;
  FirstWordResults result;

  // Every first word follows the left context: its context is looked up once, on first need.
  std::optional<std::uint64_t> start_context;
  for (std::uint64_t i = 0; i < arcs.size(); ++i) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const WordGraphArc& arc = arcs[i];
    // A separator position has no byte offset.
    if (arc.start != 0 || arc.raw_end < 0) continue;
    if (arc.end >= graph.can_finish.size() || graph.can_finish[arc.end] == 0) continue;
    if (!start_context) {
      auto context = word_transition_lookup(state.transitions, state.transitions.left_context, true, cancel);
      if (!context) return std::unexpected(context.error());
      start_context = *context;
    }
    auto score = transition_score(state.transitions, *start_context, arc.word, cancel);
    if (!score) return std::unexpected(score.error());
    const double raw = *score + arc.bonus;
    if (!finite_or_domain_error(raw)) return fail(kNonfiniteText);
    result.scores.push_back({i, raw});
  }

  sort_first_words(result.scores, arcs);

  double reference = result.scores.empty() ? 0.0 : result.scores.front().raw_score;
  for (const FirstWordScore& entry : result.scores) {
    if ((arcs[entry.arc].flags & 1) == 0) {
      reference = entry.raw_score;
      break;
    }
  }

  // Reserved, so that growing never copies the candidates made so far.
  result.partial.reserve(result.scores.size());
  result.whole.reserve(result.scores.size());
  auto whole_texts = std::make_shared<WholeTextSets>();
  const auto& rejected = state.transitions.query.choice().rejected_candidates;
  // Positions run from 0 to position_count; a whole candidate ends at the last one.
  const std::uint64_t last_position = graph.position_count;
  for (std::uint64_t r = 0; r < result.scores.size(); ++r) {
    if (is_cancelled(cancel)) return fail("cancelled");
    // The words' texts lie in the lexicon and their readings in the rows' strings, each read a
    // likely cache miss; started a few words early, the misses overlap.
    if (r + kLexiconReadAhead < result.scores.size()) {
      const WordGraphArc& later = arcs[result.scores[r + kLexiconReadAhead].arc];
      if (!later.text.empty()) __builtin_prefetch(later.text.data());
      if (later.reading.data() != nullptr) __builtin_prefetch(later.reading.data());
    }
    const FirstWordScore& entry = result.scores[r];
    const WordGraphArc& arc = arcs[entry.arc];
    auto text = resolve_candidate_text(state.traditional, arc.text, cancel);
    if (!text) return std::unexpected(text.error());
    PublishedCandidate display;
    display.text = std::move(*text);
    display.readings = std::string(arc.reading);
    display.ui_score = std::min(std::exp(entry.raw_score - reference), 1.0) * 0.98;
    display.key_count = static_cast<std::uint64_t>(std::max(arc.raw_end, 0));
    if (state.explain) result.explanations.push_back({display, entry.raw_score, std::string(arc.text)});

    const bool is_rejected = rejected.contains(arc.text);
    if (arc.end == last_position) {
      if (key_count > 1) {
        whole_texts->all.insert(display.text);
        if ((arc.flags & 1) == 0) whole_texts->unflagged.insert(display.text);
      }
      if (is_rejected) continue;
      const TerminalTerms terms = whole_candidate_terms(state.transitions.query, static_cast<std::uint32_t>(state.layout),
                                                        arc.exact, arc.mode, arc.flags, arc.reading, display.text,
                                                        false);
      auto rank = apply_terminal_score(terms, entry.raw_score);
      if (!rank) return std::unexpected(rank.error());
      RealtimeCandidate candidate;
      candidate.display = std::move(display);
      candidate.origin = WholeOrigin{r};
      candidate.rank_score = *rank;
      candidate.raw_score = entry.raw_score;
      candidate.flag_bits = low_flag_bits(arc.flags);
      candidate.mode = arc.mode;
      result.whole.push_back(std::move(candidate));
    } else {
      if (is_rejected) continue;
      result.partial.push_back({std::move(display), r, entry.raw_score, low_flag_bits(arc.flags), arc.mode, arc.exact});
    }
  }

  sort_whole_candidates(result.whole);

  state.whole_texts = std::move(whole_texts);
  state.first_word_scores = std::move(result.scores);
  state.whole_candidates = std::move(result.whole);
  state.partial_candidates = std::move(result.partial);
  state.explanations.insert(state.explanations.end(), std::make_move_iterator(result.explanations.begin()),
                            std::make_move_iterator(result.explanations.end()));
  return {};
}

}  // namespace tavn
