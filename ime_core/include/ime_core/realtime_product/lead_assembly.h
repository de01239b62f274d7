// SPDX-License-Identifier: Apache-2.0
#pragma once
// The order of a candidate page: the gathered candidates (the gate's anchors, whole and sentence
// candidates, partial first words, code-table candidates, overlay words and the typed letters)
// merged into one lead list, cut at the caller's limit.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/swap_gate.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// A sentence or whole candidate of the realtime state.
struct CandidateRef {
  enum class List : std::uint8_t { sentence = 0, whole = 1 };
  List list = List::sentence;
  std::size_t index = 0;
  friend bool operator==(const CandidateRef&, const CandidateRef&) = default;
};

const RealtimeCandidate& referenced_candidate(const RealtimeState& state, CandidateRef ref);

// The sentence, then the whole candidates that pass the filter under the state's layout, in
// candidate order (equal ones in stored order), the first of each text only.
Result<std::vector<CandidateRef>> select_candidates(const RealtimeState& state, CandidateFilter filter,
                                                    const CancelFlag* cancel);

// A copy of the candidate the ref names; "cancelled" when the flag is set.
Result<RealtimeCandidate> next_selected_candidate(const RealtimeState& state, CandidateRef ref,
                                                  const CancelFlag* cancel);

// The candidate with its unbound native choice boxed.
Result<LeadItem> lead_from_candidate(const RealtimeState& state, const RealtimeCandidate& candidate);

// The partial candidate as a lead whose native choice is built at publication.
LeadItem take_partial_lead(PartialCandidate partial);

// Whether a gated whole or sentence candidate shows a text, and whether one that does is plain
// (flag bits 0 and 3 clear); the map holds the code-table texts of one call.
struct Membership {
  bool member = false;
  bool plain = false;
};
using MembershipMap = TextMap<Membership>;
enum class MembershipFlag : std::uint8_t { member, plain };

// "finite membership target was not collected" for a text that is no key.
Result<Membership> membership_of(const MembershipMap& map, std::string_view text, const CancelFlag* cancel);
Result<bool> membership_flag(const MembershipMap& map, std::string_view text, MembershipFlag flag,
                             const CancelFlag* cancel);

// The partial candidate that leads with the anchor's first word: its index in partials, or none.
// raw_keys: the keys cut to the current length.
Result<std::optional<std::size_t>> first_word_partial(const RealtimeState& state,
                                                      std::span<const PartialCandidate> partials,
                                                      const RealtimeCandidate& anchor, std::string_view raw_keys,
                                                      const CancelFlag* cancel);

// After the swap gate, outside character mode. The partial candidates are moved out of the
// state. raw_keys: the keys cut to the current length; limit: desired_count + 1.
Result<std::vector<LeadItem>> build_leads(RealtimeState& state, const KeyParse& current, std::string_view raw_keys,
                                          const KeyParse& primary, const RealtimeQuery& query, GateOutcome gate,
                                          std::uint64_t limit, const CancelFlag* cancel);

// Without a gate, or in character mode: the given items keep their order; overlay words and the
// typed letters are placed around them.
Result<std::vector<LeadItem>> assemble_leads(const EngineHandle& engine, const KeyParse& primary,
                                             const RealtimeQuery& query, std::vector<LeadItem> given,
                                             std::uint64_t limit, const DisplayConversionTable* table,
                                             const CancelFlag* cancel);

}  // namespace tavn
