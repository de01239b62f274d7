// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/candidate_records.h"

#include <bit>

namespace tavn {

std::string_view choice_origin_name(ChoiceOrigin origin) {
  switch (origin) {
    case ChoiceOrigin::sentence: return "sentence";
    case ChoiceOrigin::whole: return "whole";
    case ChoiceOrigin::partial: return "partial";
  }
  // Reached only by a value outside the enumerators, which is then named like a sentence.
  return "sentence";
}

// Scores compare by their bits, so 0.0 and -0.0 differ while a NaN equals a NaN with the same
// bits.
bool same_display(const PublishedCandidate& a, const PublishedCandidate& b) {
  return a.text == b.text && a.key_count == b.key_count && a.readings == b.readings && a.tokens == b.tokens &&
         std::bit_cast<std::uint64_t>(a.ui_score) == std::bit_cast<std::uint64_t>(b.ui_score);
}

// Compares where the candidates came from, not their texts or scores. Whole candidates match by
// first_index, which counts within one scoring, so it identifies them only among candidates of the
// same scoring.
bool same_origin(const RealtimeCandidate& a, const RealtimeCandidate& b) {
  if (const auto* sa = std::get_if<SentenceOrigin>(&a.origin)) {
    const auto* sb = std::get_if<SentenceOrigin>(&b.origin);
    return sb != nullptr && sa->sentence_class == sb->sentence_class && sa->arc_path == sb->arc_path;
  }
  const auto* wb = std::get_if<WholeOrigin>(&b.origin);
  return wb != nullptr && std::get<WholeOrigin>(a.origin).first_index == wb->first_index;
}

}  // namespace tavn
