// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "ime_core/realtime_product/lead_assembly.h"
#include "ime_core/realtime_product/published_candidates.h"

namespace tavn {

// Filters and orders the state's sentence and whole candidates, then turns chosen ones into leads.
// Selection yields only list-and-index references; a candidate is cloned and published when the
// caller gets to it, which spares work once a page is full. The references hold only while both
// lists stay unchanged. The membership lookups at the end answer from a map collected beforehand.
const RealtimeCandidate& referenced_candidate(const RealtimeState& state, CandidateRef ref) {
  return ref.list == CandidateRef::List::sentence ? state.sentence_candidates[ref.index]
                                                  : state.whole_candidates[ref.index];
}

Result<std::vector<CandidateRef>> select_candidates(const RealtimeState& state, CandidateFilter filter,
                                                    const CancelFlag* cancel) {
  std::vector<CandidateRef> kept;
  auto walk = [&](const std::vector<RealtimeCandidate>& list, CandidateRef::List kind) -> bool {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (is_cancelled(cancel)) return false;
      if (candidate_matches_filter(list[i], filter, state.layout)) kept.push_back({kind, i});
    }
    return true;
  };
  if (!walk(state.sentence_candidates, CandidateRef::List::sentence) ||
      !walk(state.whole_candidates, CandidateRef::List::whole)) {
    // The walk returns false only on cancellation, never because nothing matched.
    return fail("cancelled");
  }
  // Stability matters for ties: sentence candidates were walked first, so they stay ahead of equal
  // whole ones.
  std::stable_sort(kept.begin(), kept.end(), [&](CandidateRef a, CandidateRef b) {
    return candidate_before(referenced_candidate(state, a), referenced_candidate(state, b));
  });
  if (is_cancelled(cancel)) return fail("cancelled");
  std::set<std::string_view> texts;
  // Duplicates go after the sort, so the best-placed candidate of each text stays.
  std::erase_if(kept, [&](CandidateRef ref) { return !texts.insert(referenced_candidate(state, ref).display.text).second; });
  return kept;
}

Result<RealtimeCandidate> next_selected_candidate(const RealtimeState& state, CandidateRef ref,
                                                  const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  return clone_realtime_candidate(referenced_candidate(state, ref));
}

// The candidate is only read and its display copied, so the caller can keep using it.
Result<LeadItem> lead_from_candidate(const RealtimeState& state, const RealtimeCandidate& candidate) {
  auto choice = publish_whole(state, candidate, false);
  if (!choice) return fail(std::move(choice.error()));
  LeadItem item;
  item.source = LeadSource::boxed_choice;
  item.choice = std::make_shared<NativeChoice>(std::move(*choice));
  item.raw_score = candidate.raw_score;
  item.display = candidate.display;
  return item;
}

// Takes the partial by value and moves its display out. The lead carries the index of its
// first-word score instead of a built choice.
LeadItem take_partial_lead(PartialCandidate partial) {
  LeadItem item;
  item.source = LeadSource::first_word_score;
  item.score_index = partial.first_index;
  item.raw_score = partial.raw_score;
  item.display = std::move(partial.display);
  return item;
}

Result<Membership> membership_of(const MembershipMap& map, std::string_view text, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  auto found = map.find(text);
  // A text that was never collected is an error, not a "no": collect_membership also stores an
  // entry for texts that nothing shows.
  if (found == map.end()) return fail("finite membership target was not collected");
  return found->second;
}

Result<bool> membership_flag(const MembershipMap& map, std::string_view text, MembershipFlag flag,
                             const CancelFlag* cancel) {
  auto membership = membership_of(map, text, cancel);
  if (!membership) return fail(std::move(membership.error()));
  return flag == MembershipFlag::member ? membership->member : membership->plain;
}

}  // namespace tavn
