// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/next_char_step.h"

#include <algorithm>
#include <new>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/exact_char_masses.h"
#include "ime_core/zh_prediction/exact_projection.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/static_index.h"
#include "observed_words.h"

namespace tavn {

namespace {

// The words that begin with a one-character segment, read off the static index's runs of first
// characters: a search among them would land on the run's first word. Nothing when the segment is
// not one whole character or the index has no runs; an empty span when no word begins with it.
std::optional<observed_words::WordSpan> first_character_run(const PredictionSource& source,
                                                            std::string_view segment) {
  const StaticIndex* index = source.static_index.get();
  if (index == nullptr || !index->root_group) return std::nullopt;
  // take_code_point consumes what it reads from this copy, so any bytes left over mean that the
  // segment is longer than one character.
  std::string_view rest = segment;
  const char32_t character = take_code_point(rest);
  if (character == kNoCodePoint || !rest.empty()) return std::nullopt;
  const CharCounts& groups = index->root_group->groups;
  const std::vector<std::uint32_t>& runs = index->first_character_runs;
  // Entry k of the runs belongs to entry k of the groups. If the sizes differ, positions cannot be
  // carried over, and returning nothing sends the caller to the ordinary search.
  if (runs.size() != groups.size()) return std::nullopt;
  const auto at = std::ranges::lower_bound(groups, character, {}, &CharCounts::value_type::first);
  // An empty span is a definite answer, unlike nullopt: the caller stops here instead of
  // searching.
  if (at == groups.end() || at->first != character) return observed_words::WordSpan{0, 0};
  const auto k = static_cast<std::size_t>(at - groups.begin());
  // A run ends where the next begins, and the last one ends with the root group. With runs {0, 4,
  // 9} and hi = 12, k = 1 gives words 4 to 8 and k = 2 gives words 9 to 11.
  const std::uint32_t end = k + 1 < runs.size() ? runs[k + 1] : index->root_group->hi;
  return observed_words::WordSpan{runs[k], end};
}

// The first word at or after the segment within the span that holds every word beginning with it;
// nothing when no word begins with it.
PredictionResult<std::optional<std::uint32_t>> first_word_within(PredictionSource& source, std::string_view segment,
                                                                 std::optional<observed_words::WordSpan> span,
                                                                 const CancelFlag* cancel) {
  if (!span) return std::nullopt;
  const auto at = search_word_range(source, segment, span->lo, span->hi, cancel);
  if (!at) return std::unexpected(at.error());
  // Reaching hi means that every word of the span sorts before the segment. A smaller result is
  // still just a candidate, whose text vocabulary_from_first compares with the segment.
  if (*at >= span->hi) return std::nullopt;
  return *at;
}

// The first word at or after the segment among those that can begin with it; nothing when no
// word begins with it.
PredictionResult<std::optional<std::uint32_t>> first_word_from(PredictionSource& source, std::string_view segment,
                                                               const CancelFlag* cancel) {
  if (const auto run = first_character_run(source, segment)) {
    // Equal ends mark the known absence of such words; returning lo here would present word 0 as a
    // candidate.
    if (run->lo == run->hi) return std::nullopt;
    return run->lo;
  }
  return first_word_within(source, segment, observed_words::word_search_span(source, segment), cancel);
}

// The segment's vocabulary match once its first vocabulary word, if any, is known.
PredictionResult<SegmentMatch> vocabulary_from_first(PredictionSource& source, std::string_view segment,
                                                     const PredictionResult<std::optional<std::uint32_t>>& first) {
  if (!first) return std::unexpected(first.error());
  SegmentMatch match;
  if (*first) {
    source.stats.word_text_reads.add();
    const auto text = word_text(source.engine->lexicon, **first);
    if (!text) return prediction_fail(describe_lexicon_damage(text.error()));
    // A word equal to the segment sorts ahead of its longer extensions, so reading this one text
    // settles both questions. With the words "ab" and "abc", the segment "ab" gets a token, "a" is
    // just a prefix, and "abb" lands on "abc" and gets neither.
    if (*text == segment) return SegmentMatch{HistoryToken{HistoryTokenKind::LexiconWord, **first}, true};
    match.word_prefix = text->starts_with(segment);
  }
  return match;
}

// The segment's match once its first vocabulary word, if any, is known.
PredictionResult<SegmentMatch> match_from_first(PredictionSource& source, std::string_view segment,
                                                const PredictionResult<std::optional<std::uint32_t>>& first) {
  // The vocabulary is asked first, since an external word may fill the token only where the
  // vocabulary left it empty.
  auto match = vocabulary_from_first(source, segment, first);
  if (!match) return match;
  return with_external_word(source, segment, *match);
}

}  // namespace

// A vocabulary token takes precedence over an external word with the same text. The word_prefix
// flag passes through untouched, so it speaks of vocabulary words even when the token is external.
SegmentMatch with_external_word(const PredictionSource& source, std::string_view segment, SegmentMatch match) {
  if (match.token || source.external_word_index.empty()) return match;
  if (const auto it = source.external_word_index.find(segment); it != source.external_word_index.end()) {
    match.token = HistoryToken{HistoryTokenKind::ExternalWord, it->second};
  }
  return match;
}

// Leaves external words out of the match; with_external_word can add them to the result
// afterwards.
PredictionResult<SegmentMatch> match_vocabulary(PredictionSource& source, std::string_view segment,
                                                const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.segment_lookups.add();
  source.stats.vocabulary_segment_lookups.add();
  return vocabulary_from_first(source, segment, first_word_from(source, segment, cancel));
}

// Passing false for vocabulary_possible is the caller's promise that no vocabulary word begins
// with the segment. It is not checked here, and a wrong promise would lose both the token and the
// prefix flag.
PredictionResult<SegmentMatch> match_segment(PredictionSource& source, std::string_view segment,
                                             bool vocabulary_possible, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.segment_lookups.add();
  // An empty optional stands for a finished search that found no word, so external words are still
  // looked up, while the vocabulary lookup is not counted.
  if (!vocabulary_possible) return match_from_first(source, segment, std::optional<std::uint32_t>{});
  source.stats.vocabulary_segment_lookups.add();
  return match_from_first(source, segment, first_word_from(source, segment, cancel));
}

// The result describes this segment for a later match_extension call, which takes it as `shorter`
// when the segment has grown by one character.
KnownExtensions segment_extensions(const PredictionSource& source, std::string_view segment) {
  return observed_words::known_extensions(source, segment);
}

// Matches a segment that extends an earlier one, using what is known of the shorter one to narrow
// the search. `shorter` must describe exactly the first shorter_bytes bytes of the segment, and
// shorter_bytes may not exceed its size, or substr throws.
PredictionResult<SegmentMatch> match_extension(PredictionSource& source, std::string_view segment,
                                               std::size_t shorter_bytes, const KnownExtensions& shorter,
                                               const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.segment_lookups.add();
  source.stats.vocabulary_segment_lookups.add();
  std::string_view last = segment.substr(shorter_bytes);
  const char32_t character = take_code_point(last);
  std::optional<observed_words::WordSpan> span;
  // The narrowing works for exactly one added character. With shorter_bytes = 3 and a segment of
  // two three-byte characters, the last three bytes qualify; an empty, longer or undecodable
  // remainder falls back to a search of the whole vocabulary.
  if (character == kNoCodePoint || !last.empty()) {
    span = observed_words::WordSpan{0, static_cast<std::uint32_t>(source.engine->lexicon.word_count)};
  } else {
    span = observed_words::span_after(source, shorter, character);
  }
  return match_from_first(source, segment, first_word_within(source, segment, span, cancel));
}

// An empty optional means that the segment is no known word, which is a success and distinct from
// the error of a failed lookup. Whether longer words begin with the segment is dropped here.
PredictionResult<std::optional<HistoryToken>> segment_token(PredictionSource& source, std::string_view segment,
                                                            const CancelFlag* cancel) {
  auto match = match_segment(source, segment, true, cancel);
  if (!match) return std::unexpected(match.error());
  return match->token;
}

// The entry at the starting position is itself a candidate, so a caller walking the map must
// advance past a returned entry before asking again. Reaching the end is a success that returns
// `end`.
PredictionResult<NextCharacterMap::const_iterator> next_nonzero_interval(NextCharacterMap::const_iterator at,
                                                                         NextCharacterMap::const_iterator end) {
  for (; at != end; ++at) {
    if (at->second.hi.is_zero() && at->second.lo.is_zero()) continue;
    // Just the entry about to be returned is checked; zero entries are passed over unchecked, and
    // later ones wait for their own call.
    if (auto checked = check_scaled_interval(at->second); !checked) return std::unexpected(checked.error());
    return at;
  }
  return end;
}

namespace {

// sum += a x b.
PredictionResult<void> add_product(ExactFraction& sum, const ExactFraction& a, const ExactFraction& b,
                                   ExactBitBudget& budget, const CancelFlag* cancel) {
  auto product = exact_fraction_mul(a, b, budget, cancel);
  if (!product) return std::unexpected(product.error());
  return exact_fraction_add_to(sum, *product, budget, cancel);
}

// A prefix range's remaining count over the vocabulary's total.
PredictionResult<ExactFraction> range_share(const PredictionSource& source, const PrefixRange& range,
                                            ExactBitBudget& budget, const CancelFlag* cancel) {
  // With 30 counts remaining in the range and a vocabulary total of 120, the share is 1/4.
  return exact_fraction_from_u64(range.remaining, source.engine->lexicon.total_count, budget, cancel);
}

// Running sums over all positions. The end position's weight and range are kept apart from its
// observed mass because their product is added once, after the open positions, and not state by
// state.
struct StepSums {
  ExactCharMasses acc;
  ExactFraction final_weight;  // A
  ExactFraction final_mass;    // V
  ExactFraction open_mass;     // O
  PrefixRangeRef final_range;
};

// Projects each end state with an empty prefix, since no word is under way there. The base share
// is not part of final_mass; exact_next_char_step adds it from final_weight and final_range.
PredictionResult<void> add_final_position(PredictionSource& source, std::string_view run, std::uint64_t evidence,
                                          const ForwardMap& map, std::uint32_t requested, StepSums& sums,
                                          ExactBitBudget& budget, const CancelFlag* cancel) {
  for (const auto& [state, m] : map) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto proj = project_state_characters_exact(source, evidence, state, "", run, requested, budget, cancel);
    if (!proj) return std::unexpected(proj.error());
    if (auto added = add_product(sums.final_weight, m, proj->base_weight, budget, cancel); !added) return added;
    if (auto added = add_product(sums.final_mass, m, proj->observed_mass, budget, cancel); !added) return added;
    // The coefficients are moved away here, so nothing after this call may read them; the
    // projection's range is still intact.
    if (auto added = scatter_projection_exact(sums.acc, std::move(proj->coefficients), m, budget, cancel); !added) {
      return added;
    }
    // Each state overwrites the last one's range, which relies on states with the same prefix
    // sharing one range. With an empty map it stays null, and the caller tests for that.
    sums.final_range = proj->range;
  }
  return {};
}

// Treats the run from this position on as the beginning of an unfinished word, and adds for each
// state the mass of the words that could complete it.
PredictionResult<void> add_open_position(PredictionSource& source, std::string_view run, std::string_view pending,
                                         std::uint64_t evidence, const ForwardMap& map, std::uint32_t requested,
                                         StepSums& sums, ExactBitBudget& budget, const CancelFlag* cancel) {
  // Checked outside the loop too, so that a position without states still notices a cancellation.
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  ExactFraction weight;  // W_i
  PrefixRangeRef range;
  for (const auto& [state, m] : map) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto proj = project_state_characters_exact(source, evidence, state, pending, run, requested, budget, cancel);
    if (!proj) return std::unexpected(proj.error());
    auto share = range_share(source, *proj->range, budget, cancel);
    if (!share) return std::unexpected(share.error());
    // u is the state's observed mass plus its base weight times the range's share. With 1/10
    // observed, a base weight of 1/2 and a share of 1/5, u is 1/5, and a state mass of 1/2 then
    // adds 1/10 to open_mass.
    ExactFraction u = proj->observed_mass;
    if (auto added = add_product(u, proj->base_weight, *share, budget, cancel); !added) return added;
    if (auto added = add_product(sums.open_mass, m, u, budget, cancel); !added) return added;
    if (sgn(proj->base_weight.numerator) != 0) {
      if (auto added = add_product(weight, m, proj->base_weight, budget, cancel); !added) return added;
    }
    if (auto added = scatter_projection_exact(sums.acc, std::move(proj->coefficients), m, budget, cancel); !added) {
      return added;
    }
    range = proj->range;
  }
  // Also covers a position without states, where range is still null and must not be dereferenced
  // below.
  if (sgn(weight.numerator) == 0) return {};
  // The base masses depend on the state through its weight alone, so one pass with the summed
  // weight replaces a pass for each state.
  return add_base_character_masses_exact(source.view, sums.acc, *range, weight, false, budget, cancel);
}

}  // namespace

// The positions, evidence and maps are parallel lists whose last entry is the end of the run. They
// must not be empty, because size() - 1 would wrap around. The budget is shared by every step, so
// earlier positions leave less for later ones.
PredictionResult<NextCharStep> exact_next_char_step(PredictionSource& source, std::string_view run,
                                                    const std::vector<std::size_t>& positions,
                                                    const std::vector<std::uint64_t>& evidence,
                                                    const std::vector<ForwardMap>& maps, std::size_t barrier,
                                                    std::uint32_t requested, ExactBitBudget& budget,
                                                    const CancelFlag* cancel) try {
  const std::size_t last = positions.size() - 1;
  // The accumulator must stay in its requested form to the end, since std::get below throws if it
  // holds the full list instead.
  StepSums sums{ExactCharMasses::requested(requested), {}, {}, {}, nullptr};
  if (auto added = add_final_position(source, run, evidence[last], maps[last], requested, sums, budget, cancel);
      !added) {
    return std::unexpected(added.error());
  }
  // Positions before the barrier are left out of both the mass and the root. A barrier at or past
  // the last position leaves just the end states.
  for (std::size_t i = barrier; i < last; ++i) {
    const std::string_view pending = run.substr(positions[i]);
    if (auto added = add_open_position(source, run, pending, evidence[i], maps[i], requested, sums, budget, cancel);
        !added) {
      return std::unexpected(added.error());
    }
  }
  // The root is V + O + A x share. With V = 1/4, O = 1/8, A = 1/2 and a share of 1/2, it comes to
  // 5/8.
  auto root = exact_fraction_add(sums.final_mass, sums.open_mass, budget, cancel);
  if (!root) return std::unexpected(root.error());
  // Without end states there is no range, and A is zero, so both base terms can be left out.
  if (sums.final_range) {
    auto share = range_share(source, *sums.final_range, budget, cancel);
    if (!share) return std::unexpected(share.error());
    if (auto added = add_product(*root, sums.final_weight, *share, budget, cancel); !added) {
      return std::unexpected(added.error());
    }
    // The root above and the character masses here must take the same range and weight, or the
    // requested mass and its total would no longer belong together.
    if (auto added = add_base_character_masses_exact(source.view, sums.acc, *sums.final_range, sums.final_weight, true,
                                                     budget, cancel);
        !added) {
      return std::unexpected(added.error());
    }
  }
  NextCharStep step;
  // The mass is handed over undivided, with the root beside it, so the caller receives numerator
  // and total separately.
  step.mass = std::move(std::get<RequestedExactCharMass>(sums.acc.value).mass);
  step.root = std::move(*root);
  step.barrier = barrier;
  // True when at least one open position was included and the end position has a state; an empty
  // end map makes it false even if open positions were summed.
  step.open_positions_remain = barrier < last && !maps[last].empty();
  return step;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
