// SPDX-License-Identifier: Apache-2.0
#pragma once
// A key outcome built from the session's current state: the composing text, the visible page of
// the candidate list with its geometry and flags, and the native actions of the visible rows kept
// in step with what is shown. Also the host's text before the caret as the session keeps it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ime_core/zh_prediction/host_text.h"
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

inline constexpr std::string_view kActionCountMismatch = "原生动作与实际显示候选数量不同";
inline constexpr std::string_view kMissingComposingEngine = "缺少组字引擎";
inline constexpr std::string_view kMissingNativeTrace = "缺少原生组字轨迹";

// What the last candidate revision described.
struct PublishedCandidateState {
  Language language = Language::Latin;
  std::uint64_t generation = 0;
  std::uint64_t selected = 0;
  std::uint64_t page = 0;
  bool expanded = false;
  std::vector<SessionRow> rows;
};

KeyOutcome build_key_response(InputSession& session);
void final_commit_check(InputSession& session, KeyOutcome& outcome);

// The host context comes from host_text_tail_utf8 (the last 64 UTF-16 units of the host's text);
// a change re-runs a Chinese query that has no composition.
void set_host_context(InputSession& session, std::optional<PredictionContext> context);
// The host's text before the caret as a host context; none without a text, and none for a text
// that does not decode.
std::optional<PredictionContext> host_context_from_utf16(const std::optional<Utf16Text>& units, bool document_start);
void clear_host_context(InputSession& session);
// The last 256 characters of the host's text become the recent text.
void set_recent_text_from_host(InputSession& session, std::optional<std::string_view> host_text);

}  // namespace tavn
