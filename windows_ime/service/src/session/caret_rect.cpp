// SPDX-License-Identifier: Apache-2.0
#include "session/caret_rect.h"

#include <algorithm>
#include <cmath>

#include "session/commit_tokens.h"
#include "session/outcome_builder.h"
#include "session/session_steps.h"
#include "shared_state/ui_post.h"

namespace tavn {
namespace {

constexpr float kCandidateWidthMargin = 8.0F;
// Smaller changes are rounding noise of the host's coordinates and not worth a new layout.
constexpr float kWidthChangeThreshold = 0.5F;

// A shown list is laid out again for the new width: its query is asked once more, for the same
// rows unless a query was already pending.
void relayout_candidates(InputSession& session) {
  if (session.candidates.empty() && !session.candidates_pending) return;
  advance_counter(session.candidate_generation, kCandidateGenerationExhausted);
  advance_counter(session.query_revision, kQueryRevisionExhausted);
  session.cancel_token->cancel();
  session.cancel_token = std::make_shared<QueryCancelToken>();
  if (!session.candidates_pending) session.more_requested = false;
  session.candidates_pending = true;
  session.candidates_submitted = false;
}

void store_caret(InputSession& session, const request::CaretRect& caret) {
  UiHandle* ui = session.context ? session.context->ui.get() : nullptr;
  if (ui == nullptr) return;
  bool repaint = false;
  {
    auto state = ui->state.lock();
    if (!state) return;
    UiPendingState& host = **state;
    host.connection_carets[session.connection_id] =
        CaretPlacement{caret.x,  caret.y, caret.w, caret.h, caret.dpi == 0 ? 96U : caret.dpi,
                       caret.fallback || session.quirk.caret_fallback};
    const PublishedCandidateView& view = host.candidate_view;
    repaint = (view.shown && view.owner == session.connection_id) || host.focused_connection == session.connection_id;
  }
  if (repaint) request_redraw(*ui);
}

}  // namespace

float candidate_width_for(std::optional<std::int32_t> work_area_width, std::uint32_t dpi) {
  const float area = work_area_width ? static_cast<float>(*work_area_width) : kUnknownWorkAreaWidth;
  const float scale = dpi == 0 ? 1.0F : static_cast<float>(std::max<std::uint32_t>(dpi, 48)) / 96.0F;
  return std::clamp(area / scale - kCandidateWidthMargin, kMinCandidateWidth, kDefaultMaxCandidateWidth);
}

Response handle_caret_rect(InputSession& session, const request::CaretRect& caret) {
  std::shared_ptr<MonitorWorkAreas> monitors =
      session.context && session.context->monitors ? session.context->monitors : process_monitor_work_areas();
  std::optional<std::int32_t> area_width;
  if (auto area = monitors->nearest_work_area(caret.x, caret.y)) area_width = area->width();
  const float width = candidate_width_for(area_width, caret.dpi);
  const bool width_changed = std::fabs(width - session.max_candidate_width) >= kWidthChangeThreshold;
  if (width_changed) {
    session.max_candidate_width = width;
    relayout_candidates(session);
  }
  store_caret(session, caret);
  if (width_changed) (void)stamp_commit_token(session, build_key_response(session));
  return Response{response::Ack{}};
}

}  // namespace tavn
