// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/single_character_leads.h"

#include <cmath>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "ime_core/base/utf8.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/realtime_product/realtime_query.h"

namespace tavn {

// Builds lead items from the first-word scores whose arc holds a single character, and formats the
// transition cache counters as a JSON record. Each score leads by index to its arc; arcs that pass
// the filter get a display candidate, which is then used to build a shared native choice. Leads
// keep the order of the scores, and when explaining is on the state also gains one explanation per
// lead.
Result<std::vector<LeadItem>> single_character_leads(RealtimeState& state, const EngineHandle& view,
                                                     const CancelFlag* cancel) {
  std::vector<LeadItem> leads;
  const std::vector<FirstWordScore>& scores = state.first_word_scores;
  if (scores.empty()) return leads;
  // The maximum covers the skipped arcs too, so the best lead may show less than 1. Raw scores -2
  // and -5 give exp(0) = 1 and exp(-3), about 0.05.
  double best = scores.front().raw_score;
  for (const FirstWordScore& score : scores) best = std::fmax(best, score.raw_score);

  const std::uint64_t last_position = state.graph ? state.graph->position_count : 0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (auto status = cancelled_status(cancel); !status) return fail(status.error());
    const FirstWordScore score = scores[i];
    // A bad arc index fails the call and drops the leads built so far, whereas a filtered arc is
    // merely skipped.
    if (score.arc >= state.first_word_arcs.size()) return fail(std::string(kInvalidWordGraph));
    const WordGraphArc& arc = state.first_word_arcs[score.arc];
    if (count_char_starts(arc.text) != 1 || (arc.flags & 1) != 0 || is_rejected_text(view, arc.text)) continue;
    auto shown = resolve_candidate_text(state.traditional, arc.text, cancel);
    if (!shown) return fail(std::move(shown.error()));

    PublishedCandidate display;
    display.text = std::move(*shown);
    display.readings = std::string(arc.reading);
    display.ui_score = std::exp(score.raw_score - best);
    display.key_count = static_cast<std::uint32_t>(arc.raw_end);
    // Has to copy the display before it is moved into the lead below; the arc's own text is kept
    // beside the resolved one.
    if (state.explain) state.explanations.push_back({display, score.raw_score, std::string(arc.text)});

    // An arc that ends at the graph's last position leaves nothing after it, hence whole; without
    // a graph that position is taken as 0.
    const ChoiceOrigin origin = arc.end == last_position ? ChoiceOrigin::whole : ChoiceOrigin::partial;
    LeadItem lead;
    lead.source = LeadSource::boxed_choice;
    lead.choice = std::make_shared<NativeChoice>(
        character_native_choice(state, display, score.arc, score.raw_score, origin, score.raw_score));
    lead.display = std::move(display);
    leads.push_back(std::move(lead));
  }
  return leads;
}

std::string format_query_lm_record(const TransitionState& transitions, bool has_more) {
  // Counts the contexts that hold a memo; the record reports 16 bytes for each, so 3 memos give
  // 48.
  std::uint64_t memos = 0;
  for (const TransitionContext& context : transitions.contexts) memos += context.memo_present ? 1 : 0;
  const TransitionCounters& counters = transitions.counters;
  return fmt::format(
      "{{\"kind\":\"query_lm\",\"actual_transition_calls\":{},\"cache_requests\":{},\"cache_hits\":{},"
      "\"cache_value_bytes_lower_bound\":{},\"contexts\":{},\"bigrams\":{},\"has_more\":{}}}",
      counters.transition_calls, counters.requests, counters.memo_hits, 16 * memos, transitions.contexts.size(),
      transitions.bigram_rows.size(), has_more ? "true" : "false");
}

}  // namespace tavn
