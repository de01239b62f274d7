// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_commit/whole_word_check.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_commit/frozen_replay.h"
#include "ime_core/choice_commit/realtime_solve_decoder.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_joined/reading_binding.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/realtime_product/published_candidates.h"

namespace tavn {
namespace {

// Proves that a word with a given reading is a real path through the query's graph, and feeds such
// proven records to the weight solver. check_registered_word first looks for support in the user's
// table or the lexicon, then searches the graph for an arc that spans all keys, and publishes it
// as a record. learn_from_correction checks the records again before solving and puts the choice
// table back if the solve fails.
struct WordSupport {
  bool registered = false;
  bool in_lexicon = false;
  std::uint32_t lexicon_id = 0;
};

// The two sources are looked up independently, so a word can have both kinds of support. A user
// row must list this exact reading among its codes, while a lexicon word must admit the reading.
WordSupport word_support(const EngineHandle& view, std::string_view word, std::string_view reading) {
  WordSupport support;
  if (const UserWordTable* table = user_arc_words(view)) {
    if (const UserWordRow* row = table->find(word)) {
      support.registered = std::any_of(row->codes.begin(), row->codes.end(),
                                       [&](const auto& code) { return code.first == reading; });
    }
  }
  if (view.engine) {
    const auto found = find_word_id(view.engine->lexicon, word);
    if (found && found->found && reading_admits_word(found->id, reading, view)) {
      support.in_lexicon = true;
      support.lexicon_id = found->id;
    }
  }
  return support;
}

// The kUserWordBit in the arc's word says which source it came from, and support from the other
// source does not count. A lexicon arc must also carry the id that was looked up.
bool arc_has_support(const WordGraphArc& arc, const WordSupport& support) {
  if ((arc.word & kUserWordBit) != 0) return support.registered;
  return support.in_lexicon && arc.word == support.lexicon_id;
}

}  // namespace

Result<NativeChoice> check_registered_word(const EngineHandle& view, const RealtimeQuery& query,
                                           std::string_view word, std::string_view reading) {
  const WordSupport support = word_support(view, word, reading);
  if (!support.registered && !support.in_lexicon) {
    return fail("choice whole word and reading have no registered or static support");
  }
  if (query.character_mode && count_char_starts(word) != 1) {
    return fail("character-only choice requires a single character");
  }
  auto graph = build_replay_graph(view, query);
  if (!graph) return std::unexpected(std::move(graph.error()));
  const RealtimeState& state = graph->state;
  // Each candidate leads to its arc through two indexes: first_index picks a score row, and that
  // row's arc picks the word arc. Other origins and indexes out of range are skipped.
  for (const RealtimeCandidate& candidate : state.whole_candidates) {
    const auto* whole = std::get_if<WholeOrigin>(&candidate.origin);
    if (whole == nullptr || whole->first_index >= state.first_word_scores.size()) continue;
    const std::uint64_t index = state.first_word_scores[whole->first_index].arc;
    if (index >= state.first_word_arcs.size()) continue;
    const WordGraphArc& arc = state.first_word_arcs[index];
    // The arc must start at 0, end at the graph's terminal with nothing pending, and have read
    // every key: for 5 keys raw_end must be 5. The negative test comes before the cast, which
    // would turn -1 into a huge unsigned number.
    if (!arc_has_support(arc, support) || arc.text != word || arc.reading != reading || arc.start != 0 ||
        arc.end != graph->terminal || arc.end_pending || arc.raw_end < 0 ||
        static_cast<std::uint64_t>(arc.raw_end) != query.keys.size()) {
      continue;
    }
    auto record = publish_whole(state, candidate, query.character_mode);
    if (!record) return std::unexpected(std::move(record.error()));
    // A record whose digest cannot be computed is not returned. learn_from_correction later
    // refuses records that fail native_choice_digest_matches.
    if (auto sealed = native_choice_digest(*record, query); !sealed) return std::unexpected(std::move(sealed.error()));
    return record;
  }
  return fail("registered whole word has no legal path under the original query");
}

CorrectionOutcome learn_from_correction(EngineHandle& view, std::span<const CorrectionTarget> targets,
                                        std::string_view owner, ProjectionBudget& budget,
                                        const ChoiceDecoder* decoder) {
  for (const CorrectionTarget& target : targets) {
    const NativeChoice& record = target.record;
    // Every target must be intact, bound to its own query, cover all its keys and show the same
    // text as the first. One bad target refuses the whole set before anything is solved.
    if (!native_choice_digest_matches(record) || !bound_query_equals(record, target.view) ||
        target.view.keys.size() != record.display.key_count || record.display.text != targets[0].record.display.text) {
      return std::unexpected(CorrectionFailure{"correction requires an intact complete target for each equivalent query"});
    }
  }
  ChoiceSolveArgs args = new_choice_solve_args(targets, budget, view, decoder != nullptr ? *decoder
                                                                                          : realtime_solve_decoder(),
                                               std::string(owner));
  CorrectionOutcome outcome = solve_choice_weights(args);
  // A failed solve may have changed the view's choice table, so the snapshot is moved back when
  // the two differ. A later attempt on the same view then starts from the earlier table.
  if (!outcome && view_choice_table(view) != args.snapshot) user_layer_table(view) = std::move(args.snapshot);
  return outcome;
}

}  // namespace tavn
