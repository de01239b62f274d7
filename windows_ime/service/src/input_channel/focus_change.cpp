// SPDX-License-Identifier: Apache-2.0
#include "input_channel/focus_change.h"

#include <string>
#include <utility>
#include <vector>

#include "ime_core/base/utf8.h"
#include "input_channel/shift_tap.h"
#include "quirks/foreground_state.h"
#include "session/candidate_queries.h"
#include "session/engine_binding.h"
#include "session/key_feedback.h"
#include "session/outcome_builder.h"
#include "session/panel_feeds.h"
#include "session/recent_text.h"
#include "session/session_life.h"
#include "session/session_reset.h"

namespace tavn {
namespace {

std::vector<std::string_view> characters_of(std::string_view text) {
  std::vector<std::string_view> characters;
  while (!text.empty()) {
    std::string_view bytes;
    (void)take_code_point(text, bytes);
    characters.push_back(bytes);
  }
  return characters;
}

std::string joined(const std::vector<std::string_view>& characters, std::size_t first, std::size_t end) {
  std::string text;
  for (std::size_t i = first; i < end; ++i) text += characters[i];
  return text;
}

void record_host_window(InputSession& session, const request::FocusChanged& focus) {
  UiHandle& ui = *session.context->ui;
  auto state = ui.state.lock();
  if (!state) return;
  auto& windows = (*state)->connection_host_windows;
  const bool record = focus.focused == true && focus.host_window && !focus.in_password;
  if (record) {
    windows[session.connection_id] = *focus.host_window;
  } else if (focus.focused == true || focus.in_password) {
    windows.erase(session.connection_id);
  }
}

}  // namespace

void mirror_host_text(InputSession& session, std::string_view text) {
  for (std::string& piece : session.language_rules->context_words(text)) {
    session.context_texts.push_back(std::move(piece));
    while (session.context_texts.size() > kContextTextsLimit) session.context_texts.pop_front();
  }
  const std::size_t line_break = text.find_last_of("\r\n");
  if (line_break == std::string_view::npos && characters_of(text).size() >= kUnmirroredLineChars) {
    session.word_buffer.reset();
    return;
  }
  const std::string_view line = line_break == std::string_view::npos ? text : text.substr(line_break + 1);
  const std::vector<std::string_view> characters = characters_of(line);
  session.word_buffer = joined(characters, 0, std::min(characters.size(), kMirroredLineHeadChars));
  session.word_count = characters.size();
  const std::size_t tail = characters.size() > kRecentTextLimit ? characters.size() - kRecentTextLimit : 0;
  session.recent_text = joined(characters, tail, characters.size());
}

Response handle_focus_changed(InputSession& session, const request::FocusChanged& focus) {
  session.in_password_field = focus.in_password;
  invalidate_foreground_quirk_state();
  quirk_for_focused_app(session);

  session.pending_input.reset();
  session.shift_press_at.reset();
  session.shift_other_key = false;
  if (session.context && session.context->ui) (void)take_shift_release_mark(*session.context->ui, session.connection_id);

  std::optional<PredictionContext> host_text;
  if (!focus.in_password) host_text = host_context_from_utf16(focus.host_utf16, focus.document_start);
  session.password_copy = focus.in_password;
  reset_composition(session);
  if (host_text) mirror_host_text(session, host_text->text);

  set_host_context(session, std::move(host_text));
  ServiceContext* context = session.context.get();
  rebind_session_engine(session);
  if (context != nullptr && context->ui) clear_candidate_window(*context->ui, session.connection_id);

  if (focus.focused && context != nullptr) {
    if (*focus.focused && context->hub) context->hub->activate_event_session(session.connection_id);
    if (context->ui) {
      record_host_window(session, focus);
      publish_focus_language(*context->ui, session.connection_id, session.language, *focus.focused);
    }
    if (*focus.focused && !focus.in_password) submit_candidate_task(session);
  }
  return Response{response::Ack{}};
}

}  // namespace tavn
