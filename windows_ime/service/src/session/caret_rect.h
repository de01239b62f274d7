// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's caret report: how wide the candidate list may grow on the caret's monitor, and where
// the UI places the candidate window.
#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr float kMinCandidateWidth = 48.0F;
// The work-area width used when no monitor can be asked.
inline constexpr float kUnknownWorkAreaWidth = 4096.0F;

// The candidate width for a work area (none: unknown) at a DPI (0: 100 %).
float candidate_width_for(std::optional<std::int32_t> work_area_width, std::uint32_t dpi);

Response handle_caret_rect(InputSession& session, const request::CaretRect& caret);

}  // namespace tavn
