// SPDX-License-Identifier: Apache-2.0
#include "input_channel/shift_tap.h"

#include <utility>

#include "input_channel/preserved_keys.h"
#include "keymap/key_codes.h"
#include "platform/monotonic_clock.h"
#include "session/commit_tokens.h"
#include "session/outcome_builder.h"
#include "session_choice/pending_keys.h"

namespace tavn {
namespace {

std::uint64_t now_ns(const InputSession& session) { return session_monotonic_ns(session); }

Response eaten_answer(bool eaten, bool candidates_visible = false) {
  response::KeyResponse answer;
  answer.eaten = eaten;
  answer.candidates_visible = candidates_visible;
  return Response{std::move(answer)};
}

bool rows_visible(const InputSession& session) { return !session.candidates.empty() && !session.password_copy; }

bool shift_release_marked(UiHandle& ui, std::uint64_t connection_id) {
  auto state = ui.state.lock();
  return state && (*state)->shift_release_claimed.contains(connection_id);
}

// The answer of a real modifier key-down: what is shown stays shown, the key goes on to the host.
Response unchanged_state(InputSession& session) {
  if (session.pending_input) {
    response::KeyResponse answer;
    answer.composing = rendered_composition(session);
    return Response{std::move(answer)};
  }
  KeyOutcome outcome = build_key_response(session);
  outcome.eaten = false;
  return stamp_commit_token(session, std::move(outcome));
}

bool released_as_tap(InputSession& session, std::uint32_t mods) {
  const std::optional<std::uint64_t> pressed = std::exchange(session.shift_press_at, std::nullopt);
  const bool alone = !std::exchange(session.shift_other_key, false);
  if (!pressed || (mods & kCommandModifierMask) != 0 || !alone) return false;
  const std::uint64_t now = now_ns(session);
  return now >= *pressed && now - *pressed <= kShiftTapLimitNs;
}

}  // namespace

bool is_shift_key(std::uint32_t vk) { return vk == kVkShift || vk == kVkLeftShift || vk == kVkRightShift; }

bool is_modifier_key(std::uint32_t vk) {
  return (vk >= 0x10 && vk <= 0x14) || vk == 0x5B || vk == 0x5C || vk == 0x90 || (vk >= 0xA0 && vk <= 0xA5);
}

bool shift_tap_enabled(const InputSession& session) {
  return session.settings->latin_switch_key == LatinSwitchKey::Shift && !session.in_password_field;
}

void track_shift_press(InputSession& session, std::uint32_t vk, std::uint32_t mods) {
  if (is_shift_key(vk)) {
    if ((mods & kCommandModifierMask) != 0) {
      session.shift_press_at.reset();
    } else if (!session.shift_press_at) {
      session.shift_press_at = now_ns(session);
    }
  } else if (session.shift_press_at) {
    session.shift_other_key = true;
  }
}

Response key_handler_shift(InputSession& session, std::uint32_t vk, std::uint32_t mods, bool test_only, bool key_up) {
  const bool enabled = shift_tap_enabled(session);
  if (!key_up) {
    if (test_only) return eaten_answer(enabled && (is_shift_key(vk) || session.shift_press_at.has_value()));
    if (enabled) track_shift_press(session, vk, mods);
    return unchanged_state(session);
  }
  if (!is_shift_key(vk)) return eaten_answer(false);
  UiHandle* ui = session.context ? session.context->ui.get() : nullptr;
  if (ui != nullptr && shift_release_marked(*ui, session.connection_id)) {
    if (test_only) return eaten_answer(true, rows_visible(session));
    (void)take_shift_release_mark(*ui, session.connection_id);
    session.shift_press_at.reset();
    session.shift_other_key = false;
    return eaten_answer(false);
  }
  if (!enabled) return eaten_answer(false);
  if (test_only) return eaten_answer(session.shift_press_at.has_value(), rows_visible(session));
  if (!released_as_tap(session, mods)) return eaten_answer(false);
  return switch_input_mode(session);
}

bool take_shift_release_mark(UiHandle& ui, std::uint64_t connection_id) {
  auto state = ui.state.lock();
  return state && (*state)->shift_release_claimed.erase(connection_id) > 0;
}

}  // namespace tavn
