// SPDX-License-Identifier: Apache-2.0
#include "input_channel/deferred_keys.h"

#include <string>
#include <utility>
#include <vector>

#include "input_channel/answer_batch.h"
#include "input_channel/key_tests.h"
#include "input_channel/shift_tap.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"
#include "session/candidate_queries.h"
#include "session/commit_tokens.h"
#include "session/engine_binding.h"
#include "session/final_commit.h"
#include "session/key_utils.h"
#include "session/outcome_builder.h"
#include "session/session_engine.h"
#include "session/session_reset.h"
#include "session/session_trial.h"
#include "session_choice/composition_key.h"
#include "session_choice/pending_keys.h"

namespace tavn {
namespace {

response::KeyResponse eaten_only(bool eaten) {
  response::KeyResponse answer;
  answer.eaten = eaten;
  return answer;
}

PendingKey pending_key_of(const request::KeyEvent& key, bool forced_eaten) {
  PendingKey held{.vk = key.vk, .scan = key.scan, .key_flags = key.key_flags, .mods = key.mods,
                  .key_up = key.key_up, .forced_eaten = forced_eaten};
  if (key.host_utf16) held.host_utf16 = std::u16string(key.host_utf16->begin(), key.host_utf16->end());
  return held;
}

request::KeyEvent key_event_of(const PendingKey& held) {
  request::KeyEvent key{.vk = held.vk, .scan = held.scan, .key_flags = held.key_flags, .mods = held.mods,
                        .key_up = held.key_up};
  if (held.host_utf16) key.host_utf16 = Utf16Text(held.host_utf16->begin(), held.host_utf16->end());
  return key;
}

void check_engine(InputSession& session) {
  if (!session_engine_if_loaded(session)) ensure_session_engine(session);
}

bool activate_owner(InputSession& session) {
  if (!session.context || !session.context->hub) return false;
  session.context->hub->activate_event_session(session.connection_id);
  return true;
}

// Holds the key and answers it with what the held copy now shows.
response::KeyResponse queue_key(InputSession& session, const request::KeyEvent& key, bool forced_eaten) {
  (void)activate_owner(session);
  check_engine(session);
  KeyOutcome held = hand_pending_key(session, pending_key_of(key, forced_eaten));
  submit_candidate_task(session);
  response::KeyResponse answer = eaten_only(true);
  answer.composing = std::move(held.composing);
  answer.candidates_pending = session.candidates_pending;
  return answer;
}

// End, Home and Delete end what is held back: it is committed as shown and the host moves the caret.
std::optional<Response> end_held_input(InputSession& session, const request::KeyEvent& key) {
  if (key.key_up || key.test_only) return std::nullopt;
  if (!session.pending_input) {
    rebind_session_engine(session);
    return std::nullopt;
  }
  std::string shown = rendered_composition(session);
  session.pending_input.reset();
  session.password_copy = false;
  reset_composition(session);
  rebind_session_engine(session);
  response::KeyResponse answer = eaten_only(false);
  answer.commit_text = std::move(shown);
  return Response{std::move(answer)};
}

bool ends_held_input(const InputSession& session, std::uint32_t vk) {
  const bool holds_selection = session.pending_input && session.pending_input->holds_selection;
  if ((vk == kVkEnd || vk == kVkHome) && !holds_selection) return true;
  return vk == kVkDelete && !session.pending_input && !session.host_key_token;
}

bool composition_shown(InputSession& session) {
  if (session.pending_input) return true;
  auto text = engine_input_call(session);
  return text && *text && !(*text)->empty();
}

Response escape_held_input(InputSession& session) {
  session.pending_input.reset();
  KeyOutcome outcome = handle_composition_key(session, kVkEscape, 0x01, 0);
  prepare_final_commit(session, outcome);
  rebind_session_engine(session);
  return stamp_commit_token(session, std::move(outcome));
}

bool is_release_of_edit_key(std::uint32_t vk) {
  return vk == kVkReturn || vk == kVkBack || vk == kVkRight || vk == kVkDelete || (vk >= kVkEnd && vk <= kVkLeft);
}

// Only candidates are pending: a key waits when trying it shows that it needs them.
bool key_must_wait(InputSession& session, const request::KeyEvent& key) {
  const std::uint32_t vk = key.vk;
  if (vk == kVkTab || vk == kVkPageUp || vk == kVkPageDown || (vk >= kVkLeft && vk <= kVkDown) ||
      is_main_digit_vk(vk) || is_numpad_digit_vk(vk)) {
    return true;
  }
  if (const std::optional<char32_t> typed = us_layout_char(vk, key.scan, key.mods);
      typed && session_key_is_commit_trigger(session, *typed, key.mods)) {
    return true;
  }
  return on_trial_copy(session, [&](InputSession& copy) {
    KeyOutcome outcome = handle_composition_key(copy, vk, key.scan, key.mods);
    prepare_final_commit(copy, outcome);
    return outcome.commit_text.has_value();
  });
}

std::optional<Response> general_case(InputSession& session, const request::KeyEvent& key, bool forced_eaten) {
  const bool holding = session.pending_input.has_value() || session.host_key_token.has_value();
  if (key.key_up && !holding) return std::nullopt;
  if (holding) {
    if (key.test_only) {
      const bool eaten = !key.key_up || is_release_of_edit_key(key.vk) || forced_eaten;
      return Response{eaten_only(eaten)};
    }
    return Response{queue_key(session, key, forced_eaten)};
  }
  const bool composed = composition_shown(session);
  if (key.key_up || (!composed && !session.candidates_pending)) return std::nullopt;
  if (!key_must_wait(session, key)) return std::nullopt;
  if (key.test_only) return Response{eaten_only(true)};
  return Response{queue_key(session, key, forced_eaten)};
}

}  // namespace

std::optional<Response> key_handler_char(InputSession& session, const request::KeyEvent& key, bool forced_eaten) {
  const std::uint32_t vk = key.vk;
  if (!key.test_only) {
    check_engine(session);
    if (key.key_up && forced_eaten) session.eaten_keys.erase(vk);
  }
  if (!session.pending_commits.empty()) {
    if (key.test_only) return Response{eaten_only(true)};
    KeyOutcome held = hand_pending_key(session, pending_key_of(key, forced_eaten));
    response::KeyResponse answer = eaten_only(true);
    answer.composing = std::move(held.composing);
    return Response{std::move(answer)};
  }
  // Alt shortcuts of these keys are looked up in the layout and dropped: they only end the input.
  if (ends_held_input(session, vk)) return end_held_input(session, key);

  const bool command = key_belongs_to_app(session, vk, key.scan, key.mods);
  if (vk == kVkLeft || vk == kVkRight) {
    const bool shown = composition_shown(session);
    if (shown && (!command || forced_eaten)) return general_case(session, key, forced_eaten);
    return end_held_input(session, key);
  }
  if (command && !forced_eaten) return end_held_input(session, key);
  if (vk == kVkEscape && session.pending_input) {
    if (key.test_only) return Response{eaten_only(true)};
    return escape_held_input(session);
  }
  return general_case(session, key, forced_eaten);
}

Response replay_pending_input(InputSession& session, std::optional<std::uint64_t> skip_token) {
  (void)skip_token;  // only keys are held; a held commit would be dropped by its token here
  std::vector<Response> answers;
  answers.push_back(stamp_commit_token(session, build_key_response(session)));
  if (session.pending_input) {
    PendingInput held = std::move(*session.pending_input);
    session.pending_input.reset();
    for (const PendingKey& key : held.keys) {
      if (!session.pending_commits.empty()) {
        (void)hand_pending_key(session, key);
        continue;
      }
      if (session.candidates_pending || session.pending_input || session.host_key_token) {
        if (auto answer = key_handler_char(session, key_event_of(key), key.forced_eaten)) {
          append_answer(answers, std::move(*answer));
          continue;
        }
      }
      // As the segment step does for a live key: a replayed commit is learned too.
      KeyOutcome outcome = apply_pending_key(session, key);
      prepare_final_commit(session, outcome);
      append_answer(answers, stamp_commit_token(session, std::move(outcome)));
    }
  }
  return one_or_batch(std::move(answers));
}

std::optional<Response> resume_pending_input(InputSession& session) {
  const bool adopted = adopt_chinese_engine(session);
  if (auto engine = session_engine_if_loaded(session)) {
    session.waiting_for_engine = false;
    (void)session_attach_engine(session, engine);
    return replay_pending_input(session);
  }
  ensure_session_engine(session);
  if (!adopted) return std::nullopt;
  if (session.pending_input) {
    KeyOutcome shown;
    shown.composing = rendered_composition(session);
    return stamp_commit_token(session, std::move(shown));
  }
  auto text = engine_input_call(session);
  if (!text || !*text || (*text)->empty()) return std::nullopt;
  return stamp_commit_token(session, build_key_response(session));
}

}  // namespace tavn
