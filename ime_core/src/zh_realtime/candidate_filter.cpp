// SPDX-License-Identifier: Apache-2.0
// The candidate order and the filters of the swap gate's questions; kept apart from the gate so
// that lead assembly can order and filter candidates without the search behind the gate.
#include <algorithm>
#include <string>

#include "ime_core/base/f64_order.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_realtime/swap_gate.h"

namespace tavn {
namespace {

// The readings, apostrophes dropped, mapped under the layout, equal the keys.
bool readings_map_to_keys(const std::optional<std::string>& readings, std::string_view keys,
                          ChineseInputLayout layout) {
  if (!readings) return false;
  std::size_t at = 0;
  for (const char c : *readings) {
    if (c == '\'') continue;
    // The size test comes first so that a reading longer than the keys fails instead of indexing
    // past their end.
    if (at == keys.size() || map_layout_letter(c, layout) != keys[at]) return false;
    ++at;
  }
  // Keys left over fail too: readings that map to "ni" do not match the keys "nih".
  return at == keys.size();
}

}  // namespace

// Orders by rank score, higher first. Ties put sentences before whole candidates, then use the
// sentence class and arc path, or the first index between two whole ones.
bool candidate_before(const RealtimeCandidate& a, const RealtimeCandidate& b) {
  const std::int64_t ka = f64_total_order_key(a.rank_score);
  const std::int64_t kb = f64_total_order_key(b.rank_score);
  if (ka != kb) return ka > kb;
  const auto* sa = std::get_if<SentenceOrigin>(&a.origin);
  const auto* sb = std::get_if<SentenceOrigin>(&b.origin);
  if ((sa != nullptr) != (sb != nullptr)) return sa != nullptr;
  // Mixed pairs have already returned, so b is no sentence here either and both can be read as
  // WholeOrigin.
  if (sa == nullptr) return std::get<WholeOrigin>(a.origin).first_index < std::get<WholeOrigin>(b.origin).first_index;
  if (sa->sentence_class != sb->sentence_class) return sa->sentence_class < sb->sentence_class;
  // A path that is a prefix of the other comes first: {3} before {3, 5}.
  return std::lexicographical_compare(sa->arc_path.begin(), sa->arc_path.end(), sb->arc_path.begin(),
                                      sb->arc_path.end());
}

// A required_flag_bit0 other than the two constants leaves bit 0 unconstrained. With
// exclude_flagged, kFlagBit0Set lets nothing through, since the bit it demands is also excluded.
bool passes_gate_flag_test(const RealtimeCandidate& candidate, std::uint8_t required_flag_bit0,
                           bool exclude_flagged) {
  const bool bit0 = candidate.flag_bits[0];
  if (required_flag_bit0 == kFlagBit0Clear && bit0) return false;
  if (required_flag_bit0 == kFlagBit0Set && !bit0) return false;
  return !(exclude_flagged && (bit0 || candidate.flag_bits[3]));
}

// Every condition that is set must hold; an unset text, keys or admission_set restricts nothing.
// Once keys are given, a candidate without readings fails.
bool candidate_matches_filter(const RealtimeCandidate& candidate, const CandidateFilter& filter,
                              ChineseInputLayout layout) {
  if (!passes_gate_flag_test(candidate, filter.required_flag_bit0, filter.exclude_flagged)) return false;
  const std::string& text = candidate.display.text;
  if (filter.text && text != *filter.text) return false;
  if (filter.keys && !readings_map_to_keys(candidate.display.readings, *filter.keys, layout)) return false;
  if (filter.excluded_texts.contains(text)) return false;
  // The floor counts only together with an admission set. With a floor of -5, a score of -5 passes
  // by itself, while -6 passes only if the set contains the text.
  if (filter.admission_set && candidate.rank_score < filter.rank_floor && !filter.admission_set->contains(text)) {
    return false;
  }
  return true;
}

RealtimeCandidate clone_realtime_candidate(const RealtimeCandidate& candidate) { return candidate; }

}  // namespace tavn
