// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_lookup.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "ime_core/engine/engine.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_personal_evidence/personal_mass.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_memo.h"
#include "ime_core/zh_realtime/transition_rows.h"
#include "ime_core/zh_realtime/word_score.h"

namespace tavn {
namespace {

// Turns a word history into the index of a context record and scores words after it.
// word_transition_lookup finds or builds the record, which joins a row chain, choice pairs and
// personal evidence; transition_score takes that index and combines the record with
// word_transition_inputs. TransitionState holds the query's own indexes and caches, while its
// optional memo carries contexts and scores over from earlier queries. A lookup has to come before
// a score, since an index has meaning just in the state that gave it.
std::unexpected<std::string> cancelled() { return fail("cancelled"); }

// The user model wins over the layer's volatile pairs when both are there; the two are not merged.
// The empty map is static because the caller gets a reference that must outlive the call.
const TextMap<std::map<std::string, double, std::less<>>>& personal_successors(const TransitionQueryContext& query) {
  static const TextMap<std::map<std::string, double, std::less<>>> empty;
  if (query.user_model != nullptr) return query.user_model->bigrams.successors;
  return query.layer != nullptr ? query.layer->volatile_pairs.successors : empty;
}

void add_excluded_successors(const TextMap<TextSet>& pairs, std::string_view text, TextSet& excluded) {
  if (const auto found = pairs.find(text); found != pairs.end()) excluded.insert(found->second.begin(), found->second.end());
}

// The last word's text as a context text: none for no word or the sentence start.
Result<std::optional<std::string>> last_word_text(const TransitionQueryContext& query,
                                                  std::optional<std::uint32_t> last) {
  if (!last || *last == kSentenceStartWord) return std::optional<std::string>{};
  auto text = transition_word_text(query, *last);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>{std::string(*text)};
}

}  // namespace

// Two number spaces share the 32 bits: kUserWordBit marks an entry of the query's user words,
// other numbers belong to the lexicon. The result is a view, so the text behind it must outlive
// its use.
Result<std::string_view> transition_word_text(const TransitionQueryContext& query, std::uint32_t word) {
  if (is_user_word(word)) {
    const auto& rows = query.user_words().rows;
    const std::size_t entry = word & ~kUserWordBit;
    // A user entry past the end gives empty text and no error, while unreadable lexicon text is
    // reported as damage.
    return entry < rows.size() ? std::string_view(rows[entry].word) : std::string_view();
  }
  const auto text = word_text(query.engine->lexicon, word);
  if (!text) return fail(describe_lexicon_damage(text.error()));
  return *text;
}

namespace {

// context_personal_evidence for a caller that holds the last word's text as last_word_text gives
// it, or null to look it up.
Result<PersonalEvidenceRef> evidence_after_last_word(TransitionState& state, std::optional<std::uint32_t> last_word,
                                                     bool at_sentence_start, const std::optional<std::string>* known,
                                                     const CancelFlag* cancel);

// Interns a new context of this query; the resolved history leads to it too.
std::uint64_t intern_context(TransitionState& state, const WordHistory& history, const WordHistory& normalised,
                             bool at_sentence_start, TransitionContext context) {
  // Taken before the push, so it is the new record's position: with three contexts held, the new
  // one gets 3.
  const std::uint64_t index = state.contexts.size();
  state.contexts.push_back(std::move(context));
  state.interned.insert(normalised, at_sentence_start, index);
  state.resolved.insert(history, at_sentence_start, index);
  return index;
}

// A context an earlier query of the composition built, its rows put where this query would have
// cached its own. The evidence after the last word is the query's own: kept for a whole
// composition, each word's copy of the blocked words cost more memory than its build costs time.
Result<std::uint64_t> take_kept_context(TransitionState& state, const WordHistory& history, bool at_sentence_start,
                                        std::uint32_t id, const CancelFlag* cancel) {
  const TransitionMemo::KeptContext& kept = state.memo->context(id);
  const WordHistory& normalised = kept.normalised;
  // Another raw history may have led this query to the same normalised one already; then just the
  // new raw history is linked and no second record is made.
  if (const std::uint64_t found = state.interned.find(normalised, at_sentence_start); found != HistoryIndex::kAbsent) {
    state.resolved.insert(history, at_sentence_start, found);
    return found;
  }
  TransitionContext context;
  // keep_context stores no text or choice pairs for a sentence start, because they come from
  // left_context_text in this query's state. They are found anew here.
  if (at_sentence_start) {
    context.text = state.left_context_text;
    if (context.text) {
      const auto& pairs = state.query.choice().combined_pairs;
      if (const auto found = pairs.find(*context.text); found != pairs.end()) context.choice_pairs = &found->second;
    }
  } else {
    context.text = kept.text;
    context.choice_pairs = kept.choice_pairs;
  }
  auto evidence = evidence_after_last_word(state, normalised.last, at_sentence_start, &kept.text, cancel);
  if (!evidence) return std::unexpected(std::move(evidence.error()));
  if (is_cancelled(cancel)) return cancelled();
  context.rows = state.row_cache.emplace(normalised, kept.rows).first->second;
  context.evidence = std::move(*evidence);
  context.memo_context = id;
  return intern_context(state, history, normalised, at_sentence_start, std::move(context));
}

// Links the raw history to the memo context at each call but fills that context once: the first
// finished build sets built, and later calls leave its rows, text and pairs alone. The record must
// carry the number context_id gave it.
void keep_context(TransitionMemo& memo, const WordHistory& history, bool at_sentence_start,
                  const TransitionContext& context) {
  TransitionMemo::KeptContext& kept = memo.context(context.memo_context);
  memo.resolve(history, at_sentence_start, context.memo_context);
  if (kept.built) return;
  kept.built = true;
  kept.rows = context.rows;
  if (at_sentence_start) return;
  kept.text = context.text;
  kept.choice_pairs = context.choice_pairs;
}

}  // namespace

// Tries the cheap answers first: the raw history in this query, then in the memo, then the
// normalised history in both, and last a fresh build. An error adds no context, though rows or
// evidence finished before it stay cached for a retry.
Result<std::uint64_t> word_transition_lookup(TransitionState& state, const WordHistory& history,
                                             bool at_sentence_start, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  if (const std::uint64_t known = state.resolved.find(history, at_sentence_start); known != HistoryIndex::kAbsent) {
    return known;
  }
  if (state.memo != nullptr) {
    const std::uint32_t id = state.memo->resolved_context(history, at_sentence_start);
    if (id != TransitionMemo::kNoContext) return take_kept_context(state, history, at_sentence_start, id, cancel);
  }
  const WordHistory normalised = normalise_history(*state.query.engine, history);
  if (const std::uint64_t found = state.interned.find(normalised, at_sentence_start); found != HistoryIndex::kAbsent) {
    state.resolved.insert(history, at_sentence_start, found);
    if (state.memo != nullptr) keep_context(*state.memo, history, at_sentence_start, state.contexts[found]);
    return found;
  }
  // Zero is a filler for a query without a memo; the code below reads the number just where
  // state.memo is set.
  std::uint32_t memo_context = 0;
  if (state.memo != nullptr) {
    memo_context = state.memo->context_id(normalised, at_sentence_start);
    // A number can exist without a built context, when an earlier lookup failed or was cancelled
    // between context_id and keep_context. It is then built below under the same number.
    if (state.memo->context(memo_context).built) {
      state.memo->resolve(history, at_sentence_start, memo_context);
      return take_kept_context(state, history, at_sentence_start, memo_context, cancel);
    }
  }

  std::shared_ptr<const TransitionRow> rows;
  // The key leaves out at_sentence_start: the rows depend on the normalised words alone, so a
  // sentence-start context and an ordinary one can share a chain.
  if (const auto cached = state.row_cache.find(normalised); cached != state.row_cache.end()) {
    rows = cached->second;
  } else {
    auto built = build_row_chain(state, normalised, cancel);
    if (!built) return std::unexpected(std::move(built.error()));
    rows = *built;
    // Reached after a complete build, so a cancelled or damaged one leaves no entry behind.
    state.row_cache.emplace(normalised, rows);
  }

  TransitionContext context;
  if (at_sentence_start) {
    context.text = state.left_context_text;
  } else {
    auto text = last_word_text(state.query, normalised.last);
    if (!text) return std::unexpected(std::move(text.error()));
    context.text = std::move(*text);
  }
  if (context.text) {
    const auto& pairs = state.query.choice().combined_pairs;
    // Points into the query's choice data and copies nothing, so that map must outlive the context
    // and, through keep_context, the memo's copy of the pointer.
    if (const auto found = pairs.find(*context.text); found != pairs.end()) context.choice_pairs = &found->second;
  }
  if (is_cancelled(cancel)) return cancelled();
  auto evidence = evidence_after_last_word(state, normalised.last, at_sentence_start, &context.text, cancel);
  if (!evidence) return std::unexpected(std::move(evidence.error()));
  if (is_cancelled(cancel)) return cancelled();
  context.rows = std::move(rows);
  context.evidence = std::move(*evidence);
  context.memo_context = memo_context;
  // Has to run before the next line moves the context away.
  if (state.memo != nullptr) keep_context(*state.memo, history, at_sentence_start, context);
  return intern_context(state, history, normalised, at_sentence_start, std::move(context));
}

// Gathers what a score needs from the word and the query, with no regard to the context, so that
// transition_score can reuse it while one word is scored after several contexts.
Result<WordTransitionInputs> word_transition_inputs(const TransitionState& state, std::uint32_t word) {
  WordTransitionInputs inputs;
  inputs.word = word;
  auto text = transition_word_text(state.query, word);
  if (!text) return std::unexpected(std::move(text.error()));
  inputs.text = *text;
  if (!is_user_word(word)) {
    const LexiconFile& lexicon = state.query.engine->lexicon;
    const auto count = word_value_at(lexicon, word);
    if (!count) return fail(describe_lexicon_damage(count.error()));
    // A count of 5 in a total of 1000 gives 0.005. A total of 0 is raised to 1, which avoids a
    // division by zero.
    inputs.base_probability =
        static_cast<double>(*count) / static_cast<double>(std::max<std::uint64_t>(lexicon.total_count, 1));
  }
  const PersonalEvidence* query = state.evidence.query.get();
  if (query != nullptr && query->mass > 0.0) inputs.static_evidence_count = static_word_weight_lookup(query->table, inputs.text);
  if (!state.no_word_weights) {
    const auto& weights = state.query.choice().combined_words;
    if (const auto found = weights.find(inputs.text); found != weights.end()) inputs.choice_word_weight = found->second;
  }
  return inputs;
}

// The index must come from word_transition_lookup on the same state; the assert checks its range
// in debug builds alone. The context's own slot is tried first, then the memo, and a fresh score
// is written to both.
Result<double> transition_score(TransitionState& state, std::uint64_t index, std::uint32_t word,
                                const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  assert(index < state.contexts.size());
  if (const double* memo = memoised_transition_score(state, index, word)) return *memo;
  // A score answered by the context's slot is not counted. One answered by the memo is, and so is
  // a call cancelled just below.
  ++state.counters.requests;
  TransitionContext& context = state.contexts[index];
  ++state.counters.transition_calls;
  if (is_cancelled(cancel)) return cancelled();
  if (state.memo != nullptr) {
    if (const double* kept = state.memo->find(context.memo_context, word)) {
      // Copies the score into the context's slot, which has room for one word and forgets the one
      // before.
      context.memo_present = true;
      context.memo_word = word;
      context.memo_score = *kept;
      return *kept;
    }
  }
  // Inputs are kept for one word, so callers gain by scoring a word after all its contexts before
  // turning to the next.
  if (!state.last_word_inputs || state.last_word_inputs->word != word) {
    auto inputs = word_transition_inputs(state, word);
    if (!inputs) return std::unexpected(std::move(inputs.error()));
    state.last_word_inputs = *inputs;
  }
  static const PersonalEvidence no_evidence;
  const PersonalEvidence& query = state.evidence.query ? *state.evidence.query : no_evidence;
  auto score = composed_word_score(query, state.no_word_weights, context, *state.last_word_inputs, cancel,
                                   &state.composing_logs);
  if (!score) return score;
  if (is_cancelled(cancel)) return cancelled();
  // An infinity or NaN becomes an error before the score is stored, so a later call computes it
  // again and does not find it in the memo.
  if (!std::isfinite(*score)) return fail(kNonfiniteText);
  if (state.memo != nullptr) state.memo->store(context.memo_context, word, *score);
  context.memo_present = true;
  context.memo_word = word;
  context.memo_score = *score;
  return *score;
}

Result<PersonalEvidenceRef> context_personal_evidence(TransitionState& state, std::optional<std::uint32_t> last_word,
                                                      bool at_sentence_start, const CancelFlag* cancel) {
  return evidence_after_last_word(state, last_word, at_sentence_start, nullptr, cancel);
}

namespace {

Result<PersonalEvidenceRef> evidence_after_last_word(TransitionState& state, std::optional<std::uint32_t> last_word,
                                                     bool at_sentence_start, const std::optional<std::string>* known,
                                                     const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  // The state holds one evidence for the sentence start, returned without a look at last_word or
  // known.
  if (at_sentence_start) return state.evidence.sentence_start;
  if (const auto cached = state.evidence.context_cache.find(last_word); cached != state.evidence.context_cache.end()) {
    return cached->second;
  }
  const TransitionQueryContext& query = state.query;
  const UserModel* model = query.user_model;
  std::optional<std::string> text;
  if (known != nullptr) {
    // Empty text counts as no text: blocked pairs and successors are then skipped, and evidence
    // with no counts is still built and cached.
    if (*known && !(*known)->empty()) text = copy_text(model, **known);
  } else {
    auto raw = last_word_text(query, last_word);
    if (!raw) return std::unexpected(std::move(raw.error()));
    if (*raw && !(*raw)->empty()) text = copy_text(model, **raw);
  }

  const BlockTables& block = query.engine->assets.block;
  // The blocked words stay where the engine and the model hold them; the evidence keeps only
  // what this word adds.
  TextSet excluded;
  auto counts = std::make_shared<PersonalCounts>();
  mpz_class exact_mass;
  std::uint64_t skipped = 0;
  if (text) {
    add_excluded_successors(block.blocked_association_pairs, *text, excluded);
    add_excluded_successors(block.blocked_word_pairs, *text, excluded);
    if (model != nullptr) add_excluded_successors(model->blocked_association_pairs, *text, excluded);
    const auto& successors = personal_successors(query);
    if (const auto found = successors.find(*text); found != successors.end()) {
      for (const auto& [next, count] : found->second) {
        // One damaged count must not stop every query after this word: it is left out.
        if (!check_personal_count(count)) {
          ++skipped;
          continue;
        }
        if (auto added = add_personal_count(*counts, exact_mass, next, count); !added) {
          return std::unexpected(std::move(added.error()));
        }
      }
    }
  }
  if (is_cancelled(cancel)) return cancelled();
  auto rounded = personal_mass_row(exact_mass, kPersonalPriorWeight);
  if (!rounded) return std::unexpected(std::move(rounded.error()));

  auto evidence = std::make_shared<PersonalEvidence>();
  evidence->kind = PersonalEvidenceKind::LastWord;
  // text is moved here and exact_mass below; their last readers, the successor search and
  // personal_mass_row, have already run.
  evidence->context_text = std::move(text);
  evidence->table.counts = std::move(counts);
  evidence->table.excluded = std::move(excluded);
  // These are pointers to sets the engine and the model own, so both must outlive the evidence.
  // The second is null without a model, and readers have to allow for that.
  evidence->table.shared_excluded = {&block.blocked_words, model != nullptr ? &model->blocked_words : nullptr};
  evidence->exact_mass = std::move(exact_mass);
  evidence->mass = rounded->mass;
  evidence->row = rounded->row;
  evidence->skipped_counts = skipped;
  // Last stop before the cache is written: a cancelled build leaves no entry for the word.
  if (is_cancelled(cancel)) return cancelled();
  PersonalEvidenceRef shared = std::move(evidence);
  store_context_evidence(state.evidence, last_word, shared);
  return shared;
}

}  // namespace

// Overwrites the word's slot, making it if needed, and hands back what was there, which is an
// empty reference for a new slot. evidence_after_last_word ignores the old value, having just
// missed in the cache.
PersonalEvidenceRef store_context_evidence(PersonalEvidenceStore& store, std::optional<std::uint32_t> last_word,
                                           PersonalEvidenceRef evidence) {
  PersonalEvidenceRef& slot = store.context_cache[last_word];
  return std::exchange(slot, std::move(evidence));
}

// Gives one pointer per index in the order asked, so a repeated index gives the same pointer
// twice. The pointers lead into state.contexts and last no longer than those records stay in
// place.
std::vector<const TransitionContext*> context_records(const TransitionState& state,
                                                      std::span<const std::uint64_t> indexes) {
  std::vector<const TransitionContext*> records;
  records.reserve(indexes.size());
  for (const std::uint64_t index : indexes) {
    assert(index < state.contexts.size());
    records.push_back(&state.contexts[index]);
  }
  return records;
}

}  // namespace tavn
