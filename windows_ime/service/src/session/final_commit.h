// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine trace of a final commit (the composition committed as a whole, not segment by
// segment): recorded when the text is known, turned into a choice edit once the answer's commit
// text is, and learned only after the host confirmed it. The record itself, which needs the
// engine's headers, is in final_commit_record.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

inline constexpr std::string_view kFinalCommitUnpublished = "最终上屏缺少真实发布动作";
inline constexpr std::string_view kFinalCommitNoEngine = "最终上屏引擎缺失";
inline constexpr std::string_view kFinalCommitNoTrace = "最终上屏缺少原生组字轨迹";
inline constexpr std::string_view kFinalCommitNoText = "中文最终动作缺少真实待插入文本";
inline constexpr std::string_view kFinalCommitPrepareFailed = "中文上屏权限准备失败：";

// Keeps the record of a final commit while learning is allowed. by_index names the chosen row of
// the shown page; typed, when given, the text of the typed keys. The error text, when one, is the
// caller's to log or show.
std::optional<std::string> record_final_commit_trace(SessionComposition& session, bool by_index, std::uint64_t index,
                                                     std::optional<std::string_view> typed,
                                                     std::string_view committed, std::uint64_t value);

// Consumes the kept record: a choice edit for the outcome's commit text, handed over as learning.
void prepare_final_commit(SessionComposition& session, const KeyOutcome& outcome);

}  // namespace tavn
