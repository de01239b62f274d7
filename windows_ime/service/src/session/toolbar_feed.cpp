// SPDX-License-Identifier: Apache-2.0
#include "session/toolbar_feed.h"

#include "session/panel_feeds.h"

namespace tavn {

void feed_toolbar_action(InputSession& session, std::uint8_t action) {
  load_session_languages(session, ui_command::ShowPanel{action});
}

void clear_session_candidate_window(InputSession& session) {
  if (session.context && session.context->ui) clear_candidate_window(*session.context->ui, session.connection_id);
}

}  // namespace tavn
