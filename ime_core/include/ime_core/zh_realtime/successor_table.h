// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which words of a closed list have an explicit transition from a context: listed by one of its
// rows, carrying a choice pair weight after its text, or counted in its personal evidence. Word
// id lists are ascending without duplicates; a set cancel flag answers "cancelled".
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

struct SuccessorTable {
  std::vector<std::uint32_t> choice_successors;  // ids of the texts with a choice pair weight
  std::shared_ptr<const TransitionRow> rows;
  PersonalEvidenceRef evidence;
  TransitionQueryContext query;
  PersonalEvidenceRef kept;  // kept alive for the caller, never read
};

Result<std::shared_ptr<const SuccessorTable>> build_successor_table(const TransitionQueryContext& query,
                                                                    PersonalEvidenceRef kept,
                                                                    const TransitionContext& context,
                                                                    const CancelFlag* cancel);

Result<std::vector<std::uint32_t>> explicit_successors(const SuccessorTable& table,
                                                       std::span<const std::uint32_t> closed,
                                                       const CancelFlag* cancel);

// The ids that the row itself lists (its parent is not read).
Result<std::vector<std::uint32_t>> row_words_among(const TransitionRow& row, std::span<const std::uint32_t> ids,
                                                   const CancelFlag* cancel);

Result<std::vector<std::uint32_t>> merge_word_ids(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                                                  const CancelFlag* cancel);

}  // namespace tavn
