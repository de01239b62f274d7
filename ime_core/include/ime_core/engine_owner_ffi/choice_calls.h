// SPDX-License-Identifier: Apache-2.0
#pragma once
// The calls that tie a session's shown page to its choice trace: publishing the rows the user
// saw, the row action of each, and the row comparison of two publications. Each answers a status
// code and leaves a failure's text in the calling thread's last error.
#include <cstdint>

#include "ime_core/choice_event/choice_rows.h"
#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner/engine_owner.h"

namespace tavn {

// Caller memory, one per shown row. Sources: 0 a page row (page_row), 1 a text for the whole key
// string (text, label, covered), 2 a label alone (label), 3 a text with a label (text, label).
struct UiChoiceRow {
  std::uint32_t source = 0;
  std::uint32_t page_row = 0;
  const char* text = nullptr;
  const char* label = nullptr;
  std::uint64_t covered = 0;
};

// Reads the owner under its mutex, which the caller holds, and the trace under the session's
// holder. On failure nothing is registered.
std::int32_t publish_choice_rows(const EngineOwner* owner, ChoiceTrace* trace, const CandidatePage* page,
                                 const UiChoiceRow* rows, std::uint64_t row_count, ChoicePublication** out_slot) noexcept;
std::int32_t take_row_action(const ChoicePublication* publication, std::uint64_t row, RowAction** out_slot) noexcept;
// A null slot or an empty one is ignored.
void free_choice_publication(ChoicePublication** slot) noexcept;
void free_row_action(RowAction** slot) noexcept;

// Whether row a of one publication equals row b of another; scores take no part.
std::int32_t candidate_rows_equal(const ChoicePublication* a, std::uint64_t row_a, const ChoicePublication* b,
                                  std::uint64_t row_b, std::uint8_t* out_equal) noexcept;

}  // namespace tavn
