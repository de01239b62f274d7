// SPDX-License-Identifier: Apache-2.0
#include "input_channel/key_event.h"

#include <string>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/host_text.h"
#include "input_channel/answer_batch.h"
#include "input_channel/deferred_keys.h"
#include "input_channel/key_segment.h"
#include "input_channel/key_tests.h"
#include "input_channel/shift_tap.h"
#include "keymap/key_codes.h"
#include "session/candidate_queries.h"
#include "session/commit_tokens.h"
#include "session/engine_binding.h"
#include "session/key_feedback.h"
#include "session/mode_toggles.h"
#include "session/outcome_builder.h"
#include "session/panel_feeds.h"
#include "shared_state/ui_updates.h"

namespace tavn {
namespace {

Response empty_answer() { return Response{response::KeyResponse{}}; }

Response eaten_answer(const InputSession& session, bool eaten) {
  response::KeyResponse answer;
  answer.eaten = eaten;
  answer.candidates_visible = !session.candidates.empty() && !session.password_copy;
  return Response{std::move(answer)};
}

bool is_letter(std::uint32_t vk) { return vk >= 'A' && vk <= 'Z'; }

bool forced_eaten(const InputSession& session, const request::KeyEvent& key) {
  if (key.key_up) return session.eaten_keys.contains(key.vk);
  if (!is_letter(key.vk) || (key.mods & kModifierMask) != kModCtrl || !session.pending_input) return false;
  const PendingInput& pending = *session.pending_input;
  return pending.holds_selection || (!pending.typed_text.empty() && pending.composition.more_requested);
}

std::optional<PredictionContext> host_context_of(const request::KeyEvent& key) {
  if (!key.host_utf16) return std::nullopt;
  const std::u16string units(key.host_utf16->begin(), key.host_utf16->end());
  auto context = host_text_tail_utf8(units, key.document_start);
  if (!context) return std::nullopt;
  return std::move(*context);
}

bool is_panel_key(std::uint32_t vk) {
  return vk == kVkSpace || vk == kVkPageUp || vk == kVkPageDown || (vk >= kVkLeft && vk <= kVkDown);
}

bool panel_has_keyboard(InputSession& session) {
  return session.context && session.context->ui && panel_has_key_focus(*session.context->ui);
}

void send_panel_key(InputSession& session, const request::KeyEvent& key) {
  (void)queue_ui_update(*session.context->ui, session.connection_id, ui_command::PanelKey{key.vk});
}

void take_focus(InputSession& session) {
  if (!session.context) return;
  if (session.context->hub) session.context->hub->activate_event_session(session.connection_id);
  if (session.context->ui) publish_focus_language(*session.context->ui, session.connection_id, session.language, true);
}

bool eaten_of(const Response& answer) {
  if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) return batch->eaten;
  if (const auto* key = std::get_if<response::KeyResponse>(&answer)) return key->eaten;
  return false;
}

// The last steps, for a key nothing before has answered.
// page_restarted: the key restarted the query and its page was there at once, made between keys.
Response handle_routed_key(InputSession& session, const request::KeyEvent& key,
                           const std::optional<PredictionContext>& context, bool page_restarted) {
  const std::optional<std::string_view> host_text =
      context ? std::optional<std::string_view>(context->text) : std::nullopt;
  if (key.key_up) {
    if (key.test_only) return eaten_answer(session, would_eat_release(session, key.vk));
    session.eaten_keys.erase(key.vk);
    KeyOutcome outcome = enter_release_commit(session, key.vk);
    if (!outcome.commit_text && !outcome.composing && outcome.delete_before == 0) {
      // No worker announces that page: only this answer can show it.
      return page_restarted ? stamp_commit_token(session, build_key_response(session)) : empty_answer();
    }
    return stamp_commit_token(session, std::move(outcome));
  }
  if (ctrl_period_toggles_punct(session, key.vk, key.mods)) {
    if (!key.test_only) toggle_mode_setting(session, kPunctToggle);
    return eaten_answer(session, true);
  }
  if (is_panel_key(key.vk) && panel_has_keyboard(session)) {
    if (!key.test_only) send_panel_key(session, key);
    return eaten_answer(session, true);
  }
  if (key.test_only) {
    set_recent_text_from_host(session, host_text);
    return eaten_answer(session, would_eat_key(session, key.vk, key.scan, key.mods));
  }
  if (session.waiting_for_engine) ensure_session_engine(session);
  return key_handler_segment(session, key.vk, key.scan, key.mods, host_text, key.candidate_space);
}

}  // namespace

Response handle_key_event(InputSession& session, const request::KeyEvent& key) {
  if (session.quirk.passthrough) return empty_answer();
  const bool modifier = is_modifier_key(key.vk);
  const bool real = !key.test_only;
  const bool forced = forced_eaten(session, key);
  if (forced && real && !key.key_up) session.eaten_keys.insert(key.vk);

  if (!forced && !modifier && !ctrl_period_toggles_punct(session, key.vk, key.mods) &&
      key_belongs_to_app(session, key.vk, key.scan, key.mods)) {
    if (real && !key.key_up) {
      session.shift_press_at.reset();
      session.shift_other_key = false;
    }
    return empty_answer();
  }

  const std::optional<PredictionContext> context = host_context_of(key);
  bool page_restarted = false;
  if (real) {
    if (!key.key_up && key.manual_fvs && session.language == Language::Mvf) session.fvs_pending = true;
    if (!key.key_up && !modifier && session.composing.empty() && session.segments.empty()) {
      set_host_context(session, context);
    }
    // A release answers without the commit stamp that hands queries over: the restarted query
    // would wait for a worker nobody asked.
    if (refresh_if_stale(session)) {
      if (session.pending_commits.empty()) submit_candidate_task(session);
      page_restarted = !session.candidates_pending;
    }
  }

  if (modifier) return key_handler_shift(session, key.vk, key.mods, key.test_only, key.key_up);

  if (real) {
    if (!key.key_up) {
      if (shift_tap_enabled(session)) track_shift_press(session, key.vk, key.mods);
      take_focus(session);
    }
    (void)adopt_chinese_engine(session);
  }

  if (session.waiting_for_engine) {
    if (real && !session_engine_has_slot(session)) rebind_session_engine(session);
    std::vector<Response> answers;
    if (real && session_engine_if_loaded(session)) {
      if (auto resumed = resume_pending_input(session)) append_answer(answers, std::move(*resumed));
    }
    if (!answers.empty()) {
      Response current = handle_key_event(session, key);
      const bool eaten = eaten_of(current);
      append_answer(answers, std::move(current));
      return Response{response::KeyBatch{eaten, std::move(answers)}};
    }
    if (!session.in_password_field) {
      if (auto answer = key_handler_char(session, key, forced)) return std::move(*answer);
    }
    return handle_routed_key(session, key, context, page_restarted);
  }

  if (session.candidates_pending || session.pending_input || !session.pending_commits.empty()) {
    if (auto answer = key_handler_char(session, key, forced)) return std::move(*answer);
  }
  return handle_routed_key(session, key, context, page_restarted);
}

}  // namespace tavn
