// SPDX-License-Identifier: Apache-2.0
#pragma once
// A chosen candidate row turned into committed text. In Chinese a row that covers only the front
// of the typed keys becomes a segment: it waits on the segment stack while the rest is composed,
// and the whole sentence is committed with the row that covers the last keys. On the way the
// commit is spaced, encoded, recorded for learning and context, and followed by the next query.
#include <cstdint>
#include <string_view>

#include "engine_mgr/composition_trace.h"
#include "ime_core/base/result.h"
#include "session/input_session.h"
#include "session/key_outcome.h"
#include "session/session_row.h"
#include "session_choice/segment_event.h"

namespace tavn {

inline constexpr std::string_view kSegmentRangeInvalid = "分段消费范围无效";
inline constexpr std::string_view kSegmentUnpublished = "该分段没有真实已发布动作";
inline constexpr std::string_view kSegmentWithoutNativeTrace = "该分段缺少原生组字轨迹";

// Commits a copy of a row. by_index: the row was chosen from the shown list, index being its
// place in the whole list (where its published action is found).
KeyOutcome commit_candidate(InputSession& session, const SessionRow& row, bool by_index, std::uint64_t index);

// '[' and ']' in Chinese: commits the first or the last character of the highlighted row.
KeyOutcome pick_row_character(InputSession& session, bool first);

// Records on the trace that the published action's row took consumed off the front of composition.
Result<std::shared_ptr<SegmentChoiceEvent>> choice_event_args(CompositionTrace& trace, const PreparedChoice& action,
                                                              std::string_view composition, std::string_view consumed);

// A Chinese commit of an association row (nothing composed): a Latin word starts the context
// afresh, anything else is offered for adoption.
void record_association_commit(InputSession& session, const SessionRow& row);

// Whether every character of a non-empty text is an emoji or a symbol that commits unlearned.
bool is_emoji_or_symbol_text(std::string_view text);

}  // namespace tavn
