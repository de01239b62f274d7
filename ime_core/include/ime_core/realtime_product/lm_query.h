// SPDX-License-Identifier: Apache-2.0
#pragma once
// The LM query over the first open key run: which spellings the word graph supports for the first
// run of keys not typed as themselves, and how probable each is. A spelling is scored by the best
// whole-input path through an arc that reads it; when the run reaches the end of the input, the
// unfinished tail is also completed to full syllables. Also the canonical_admitted_arcs trace line.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/realtime_product.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// The answers for the first open run of the keys, best first, at most limit; the forward search
// runs first when the state has no result yet. The state's transition counters and choice-weight
// memo grow. Fails with "cancelled", "missing Chinese assets", the non-finite domain error, or
// the error of a step it calls.
Result<std::vector<LmQueryEntry>> lm_query(RealtimeState& state, const KeyParse& parse, std::string_view keys,
                                           std::uint64_t limit, const CancelFlag* cancel);

// {"kind":"canonical_admitted_arcs","arcs":[...],"first_word_arcs":[...]} of the state's arcs.
std::string format_admitted_arcs_record(const RealtimeState& state);

// One canonical arc object per arc, in list order.
std::vector<std::string> canonical_arc_texts(std::span<const WordGraphArc> arcs);

// Whether text is a pinyin spelling the LM query may propose: a full spelling or alias, or a
// prefix that can still grow into one; texts under three bytes also through the initials table.
bool is_accepted_spelling(const SyllableInventory& inventory, std::string_view text);

// Score descending under the binary64 total order, equal scores by text (bytewise).
void sort_lm_entries(std::vector<LmQueryEntry>& entries);

// The first entry whose text, read under the layout, is the typed key; entries.size() when none.
std::size_t find_entry_for_typed_key(const std::vector<LmQueryEntry>& entries, ChineseInputLayout layout,
                                     char typed_key);

// An owned copy of a shared text; empty when there is none.
std::string shared_text_to_string(const std::shared_ptr<const std::string>& text);

}  // namespace tavn
