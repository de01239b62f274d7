// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/engine/context_tokens.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_personal_evidence/personal_mass.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Gathers what a user's own counts say about the next word, for one query and its left context.
// The context is tokenized, damaged counts are skipped, and the rest are summed exactly before
// being rounded into evidence rows. General and dictionary evidence is stored with the user model
// and shared between queries, so each query copies it before setting its own exclusions. Without a
// user model the evidence is built anew from the engine's layer. The finished result is then moved
// into a transition state, and a cancel ends the work with an error.
std::unexpected<std::string> cancelled() { return fail("cancelled"); }

// Without an attached user model the engine's own layer holds the learned counts.
const TextMap<double>& usage_counts(const EngineHandle& handle) {
  // Static, so the returned reference stays valid when the handle has no source of counts.
  static const TextMap<double> empty;
  if (handle.user_model) return handle.user_model->unigrams;
  return handle.layer ? handle.layer->volatile_words : empty;
}

// Must pick its source in the same way as usage_counts, so that words and pairs come from the same
// user data.
const TextMap<double>& pair_counts(const EngineHandle& handle) {
  static const TextMap<double> empty;
  if (handle.user_model) return handle.user_model->bigrams.counts;
  return handle.layer ? handle.layer->volatile_pairs.counts : empty;
}

// Holds raw pointers from the handle's owners, so those objects must outlive the returned context.
TransitionQueryContext query_context(const EngineHandle& handle) {
  return {handle.engine.get(), handle.layer.get(), handle.user_model.get()};
}

// The engine's excluded words and the user model's.
TextSet excluded_texts(const EngineHandle& handle) {
  // Copied, so the additions here and in callers leave the engine's own set unchanged.
  TextSet excluded = handle.engine->assets.block.blocked_words;
  if (handle.user_model) excluded.insert(handle.user_model->blocked_words.begin(), handle.user_model->blocked_words.end());
  return excluded;
}

// Rejects NaN, infinities and negative counts. Zero passes, and so does -0.0, because it is not
// less than 0.0.
bool is_personal_count(double count) { return std::isfinite(count) && !(count < 0.0); }

// A positive pair key with a left word must have exactly one separator and a right word.
bool is_well_split_pair(std::string_view key) {
  const std::size_t at = key.find(kPairSeparator);
  // Keys without a separator, or starting with one, have no left word and pass. Writing the
  // separator as "|", "a|b" passes as well, while "a|" and "a|b|c" fail.
  if (at == std::string_view::npos || at == 0) return true;
  const std::string_view right = key.substr(at + 1);
  return !right.empty() && right.find(kPairSeparator) == std::string_view::npos;
}

// A damaged count is left out where the counts are summed; a positive pair key must still be
// well split.
Result<void> validate_pair_keys(const EngineHandle& handle) {
  for (const auto& [key, count] : pair_counts(handle)) {
    if (is_personal_count(count) && count > 0.0 && !is_well_split_pair(key)) return fail("domain_error: personal target");
  }
  return {};
}

// A running total: the counts that were accepted, their exact sum, and how many damaged ones were
// left out. The exact integer avoids rounding at each addition, so the sum does not depend on the
// order of the source.
struct CountSum {
  std::shared_ptr<PersonalCounts> counts = std::make_shared<PersonalCounts>();
  mpz_class mass;
  std::uint64_t skipped = 0;
};

template <class Pairs>
Result<CountSum> sum_counts(const Pairs& source, const CancelFlag* cancel) {
  CountSum sum;
  sum.counts->reserve(source.size());
  for (const auto& [text, count] : source) {
    if (is_cancelled(cancel)) return cancelled();
    // One damaged count must not stop every query: it is left out and counted.
    if (!is_personal_count(count)) {
      ++sum.skipped;
      continue;
    }
    // Unlike a damaged count, a positive count under an empty text or one containing the pair
    // separator fails the whole sum. A zero count adds neither mass nor an entry.
    if (auto added = add_personal_count(*sum.counts, sum.mass, text, count); !added) {
      return std::unexpected(added.error());
    }
  }
  return sum;
}

Result<PersonalEvidenceRef> counted_evidence(PersonalEvidenceKind kind, std::optional<std::string> text,
                                             CountSum sum, TextSet excluded, double prior) {
  mpz_class& mass = sum.mass;
  // Must run before exact_mass takes the value below, since mass refers into sum and is empty of
  // meaning once moved. It fails if the rounded mass overflows or the row check rejects it.
  auto rounded = personal_mass_row(mass, prior);
  if (!rounded) return std::unexpected(rounded.error());
  auto evidence = std::make_shared<PersonalEvidence>();
  evidence->kind = kind;
  evidence->context_text = std::move(text);
  evidence->table = {std::move(sum.counts), std::move(excluded)};
  evidence->exact_mass = std::move(mass);
  evidence->mass = rounded->mass;
  evidence->row = rounded->row;
  evidence->skipped_counts = sum.skipped;
  return evidence;
}

Result<PersonalEvidenceRef> build_usage_evidence(const EngineHandle& handle, TextSet excluded,
                                                 const CancelFlag* cancel) {
  auto sum = sum_counts(usage_counts(handle), cancel);
  if (!sum) return std::unexpected(sum.error());
  return counted_evidence(PersonalEvidenceKind::General, std::nullopt, std::move(*sum), std::move(excluded),
                          kPersonalPriorWeight);
}

// Kept with the user model: another query may have stored its own in the meantime.
Result<PersonalEvidenceRef> usage_evidence(const EngineHandle& handle, const CancelFlag* cancel) {
  // A null reference is not an error: contextual_personal_evidence then builds the evidence from
  // the layer's counts.
  if (!handle.user_model) return PersonalEvidenceRef{};
  if (auto kept = handle.user_model->usage_evidence.get()) return kept;
  // Built with no exclusions, because this copy serves later queries whose excluded words may
  // differ.
  auto built = build_usage_evidence(handle, {}, cancel);
  if (!built) return built;
  return handle.user_model->usage_evidence.set_once(std::move(*built));
}

// The usage counts of the personal dictionary's words, with the rest of the usage mass spread by
// the prior: row {(N1 - N2) + 7/3, N2, ...}.
Result<PersonalEvidenceRef> build_dictionary_evidence(const EngineHandle& handle, const PersonalEvidence& general,
                                                      const CancelFlag* cancel) {
  const UserModel* model = handle.user_model.get();
  const TextMap<double>& usage = usage_counts(handle);
  std::vector<std::pair<std::string, double>> taken;
  // Registered words that have no usage count are passed over and add no mass.
  for (const auto& [word, readings] : query_context(handle).choice().registered_readings) {
    std::string text = copy_text(model, word);
    const auto it = usage.find(text);
    if (it != usage.end()) taken.emplace_back(std::move(text), it->second);
  }
  auto sum = sum_counts(taken, cancel);
  if (!sum) return std::unexpected(sum.error());
  // The subtraction below must not go negative, as add_personal_mass reads only the magnitude of
  // its argument.
  if (sum->mass > general.exact_mass) return fail("personal dictionary mass exceeds usage history");
  auto rest = add_personal_mass(general.exact_mass - sum->mass);
  if (!rest) return std::unexpected(rest.error());
  // Usage of words outside the dictionary goes into the prior. If the usage mass is 10 and
  // dictionary words hold 4 of it, the prior is 6 plus the usual prior weight.
  const double prior = *rest + kPersonalPriorWeight;
  if (!std::isfinite(prior)) return fail(kNonfiniteText);
  auto evidence = counted_evidence(PersonalEvidenceKind::General, std::nullopt, std::move(*sum), {}, prior);
  // Checked once more at the end so that a cancelled query returns an error and its evidence is
  // not stored with the user model.
  if (evidence && is_cancelled(cancel)) return cancelled();
  return evidence;
}

Result<PersonalEvidenceRef> dictionary_evidence(const EngineHandle& handle, const PersonalEvidence& general,
                                                const CancelFlag* cancel) {
  if (!handle.user_model) return build_dictionary_evidence(handle, general, cancel);
  if (auto kept = handle.user_model->dictionary_evidence.get()) return kept;
  auto built = build_dictionary_evidence(handle, general, cancel);
  if (!built) return built;
  return handle.user_model->dictionary_evidence.set_once(std::move(*built));
}

// Keeps two outcomes apart: damaged lexicon data is an error, while a text without an id is a
// successful empty result.
Result<std::optional<std::uint32_t>> word_id(const Engine& engine, std::string_view text) {
  auto id = vocabulary_id(engine, text, false);
  if (!id) return fail(describe_lexicon_damage(id.error()));
  return *id;
}

// The words before the input: the last one or two context segments, or the sentence start.
Result<WordHistory> left_context_history(const Engine& engine, const std::vector<std::string>& segments) {
  // A zh engine's vocabulary always maps "<s>" to the sentence-start word.
  const bool has_sentence_marker = engine.chinese != nullptr;
  WordHistory history;
  // An empty context counts as the sentence start, as does one ending in the marker. Without
  // Chinese data there is no such word, and the history stays empty.
  if (segments.empty() || (has_sentence_marker && segments.back() == kSentenceStartToken)) {
    if (has_sentence_marker) history.last = kSentenceStartWord;
    return history;
  }
  auto last = word_id(engine, segments.back());
  if (!last) return std::unexpected(last.error());
  history.last = *last;
  // The word before is looked up only when the last one is known. Segments A, B, C give last C and
  // previous B; if C has no id, both stay unset.
  if (*last && segments.size() >= 2) {
    auto previous = word_id(engine, segments[segments.size() - 2]);
    if (!previous) return std::unexpected(previous.error());
    history.previous = *previous;
  }
  return history;
}

}  // namespace

// Chooses between three kinds of evidence. Without context it is the general usage evidence; with
// context but no personal context word it is an empty row under the prior; otherwise it is built
// from that word's personal successors. All three exclude the blocked words and the continuations
// blocked for this context.
Result<PersonalEvidenceRef> contextual_personal_evidence(const EngineHandle& handle, bool context_flag,
                                                         const ContextEvidence& scored,
                                                         const PersonalEvidenceRef& usage, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  TextSet excluded = excluded_texts(handle);
  excluded.insert(scored.blocked_continuations.begin(), scored.blocked_continuations.end());
  excluded.insert(scored.blocked_word_continuations.begin(), scored.blocked_word_continuations.end());
  if (!context_flag) {
    if (!usage) return build_usage_evidence(handle, std::move(excluded), cancel);
    // The usage evidence may be shared with other queries, so the exclusions are set on a copy.
    auto evidence = std::make_shared<PersonalEvidence>(*usage);
    evidence->table.excluded = std::move(excluded);
    return evidence;
  }
  if (!scored.personal_context_word) {
    // The counts pointer is null here, not an empty table, so readers of this kind must not follow
    // it.
    return counted_evidence(PersonalEvidenceKind::EmptyLeftContext, std::nullopt, CountSum{nullptr, mpz_class(0), 0},
                            std::move(excluded), kPersonalPriorWeight);
  }
  auto sum = sum_counts(scored.personal_successors, cancel);
  if (!sum) return std::unexpected(sum.error());
  return counted_evidence(PersonalEvidenceKind::LeftContext, *scored.personal_context_word, std::move(*sum),
                          std::move(excluded), kPersonalPriorWeight);
}

Result<QueryPersonalEvidence> personal_evidence_query(const EngineHandle& handle,
                                                      std::span<const std::string> context_texts,
                                                      const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  auto segments = tokenize_context(handle, context_texts, cancel);
  if (!segments) return std::unexpected(segments.error());

  QueryPersonalEvidence result;
  result.query = query_context(handle);
  if (is_cancelled(cancel)) return cancelled();
  auto history = left_context_history(*handle.engine, *segments);
  if (!history) return std::unexpected(history.error());
  result.left_context = *history;
  // Set only for a real word; the sentence-start marker is not passed on as text.
  if (!segments->empty() && segments->back() != kSentenceStartToken) result.left_context_text = segments->back();

  const ChoiceModel& choice = result.query.choice();
  std::size_t pair_count = 0;
  // Adds up the row sizes because combined_pairs can have entries whose rows are empty.
  for (const auto& [first, row] : choice.combined_pairs) pair_count += row.size();
  result.no_word_weights = choice.combined_words.empty();
  result.choice_weights_off = result.no_word_weights && pair_count == 0;

  if (is_cancelled(cancel)) return cancelled();
  // Usage evidence is stored further down only after this check has passed, so finding it there
  // spares a walk over all pair counts. Without a user model the check runs for every query.
  if (!handle.user_model || !handle.user_model->usage_evidence.get()) {
    if (auto valid = validate_pair_keys(handle); !valid) return std::unexpected(valid.error());
  }
  auto usage = usage_evidence(handle, cancel);
  if (!usage) return std::unexpected(usage.error());

  if (is_cancelled(cancel)) return cancelled();
  auto joined = join_segments(*segments, cancel);
  if (!joined) return std::unexpected(joined.error());
  auto scored = build_context_evidence(handle, *segments, cancel);
  if (!scored) return std::unexpected(scored.error());
  // The flag follows the joined text, so segments that join to nothing are treated as no context.
  auto sentence_start = contextual_personal_evidence(handle, !joined->empty(), *scored, *usage, cancel);
  if (!sentence_start) return std::unexpected(sentence_start.error());
  result.sentence_start = *sentence_start;
  // With no context the sentence-start evidence is already the general one and is reused.
  // Otherwise the general evidence is made separately, since the dictionary step below needs the
  // full usage mass.
  if (result.sentence_start->kind != PersonalEvidenceKind::General) {
    auto general = contextual_personal_evidence(handle, false, *scored, *usage, cancel);
    if (!general) return std::unexpected(general.error());
    result.general = *general;
  } else {
    result.general = result.sentence_start;
  }

  if (is_cancelled(cancel)) return cancelled();
  auto dictionary = dictionary_evidence(handle, *result.general, cancel);
  if (!dictionary) return std::unexpected(dictionary.error());
  // Copied for the same reason as the usage evidence. Its exclusions are the engine's and user's
  // blocked words, without the continuations blocked for this context.
  auto query_evidence = std::make_shared<PersonalEvidence>(**dictionary);
  query_evidence->table.excluded = excluded_texts(handle);
  result.query_evidence = std::move(query_evidence);
  return result;
}

// Takes the evidence by value so its strings and references can be moved out. The general evidence
// is not carried into the state.
TransitionState transition_state_for(QueryPersonalEvidence evidence) {
  TransitionState state;
  state.left_context = evidence.left_context;
  state.left_context_text = std::move(evidence.left_context_text);
  state.query = evidence.query;
  state.evidence.sentence_start = std::move(evidence.sentence_start);
  state.evidence.query = std::move(evidence.query_evidence);
  state.choice_weights_off = evidence.choice_weights_off;
  state.no_word_weights = evidence.no_word_weights;
  return state;
}

}  // namespace tavn
