#include "session/toolbar_feed.h"

#include "session/panel_feeds.h"

namespace tavn {

void feed_toolbar_action(InputSession& session, std::uint8_t action) {
  UiRequest request;
  request.kind = UiRequestKind::ShowToolPanel;
  request.panel = action;
  load_session_languages(session, std::move(request));
}

void clear_session_candidate_window(InputSession& session) {
  if (session.context && session.context->ui) clear_candidate_window(*session.context->ui, session.connection_id);
}

}  // namespace tavn
