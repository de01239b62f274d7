// SPDX-License-Identifier: Apache-2.0
#include "session_choice/pending_keys.h"

#include <algorithm>
#include <utility>

#include "ime_core/zh_prediction/host_text.h"
#include "keymap/key_codes.h"
#include "session/commit_records.h"
#include "session/session_engine.h"
#include "session/session_steps.h"
#include "session_choice/composition_key.h"

namespace tavn {
namespace {

bool is_digit_1_to_9(std::uint32_t vk) {
  return (vk >= kVkDigit0 + 1 && vk <= kVkDigit0 + 9) || (vk >= kVkNumpad0 + 1 && vk <= kVkNumpad0 + 9);
}

bool space_would_select(const SessionComposition& copy) {
  switch (copy.settings->space_select_mode) {
    case SpaceSelectMode::On: return true;
    case SpaceSelectMode::Off: return false;
    case SpaceSelectMode::Auto: return copy.language_rules->space_commits_by_default();
  }
  return false;
}

// Runs a step on the pending copy as if it were the session, and puts the copy back.
template <class Step>
KeyOutcome on_pending_copy(InputSession& session, Step step) {
  PendingInput& pending = *session.pending_input;
  InputSession copy;
  static_cast<SessionComposition&>(copy) = std::move(pending.composition);
  copy.context = session.context;
  copy.connection_id = session.connection_id;
  copy.quirk = session.quirk;
  copy.keystroke_counter = session.keystroke_counter;
  KeyOutcome outcome = step(copy);
  pending.composition = std::move(static_cast<SessionComposition&>(copy));
  return outcome;
}

// The copy's typed text follows the answer: what it deletes goes off the end, what it commits on.
void follow_typed_text(std::string& typed, const KeyOutcome& outcome) {
  std::uint64_t left = outcome.delete_before;
  while (left > 0 && !typed.empty()) {
    std::size_t start = typed.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(typed[start]) & 0xC0) == 0x80) --start;
    const std::uint64_t units = utf16_length_of_utf8(std::string_view(typed).substr(start));
    typed.erase(start);
    left = units >= left ? 0 : left - units;
  }
  if (outcome.commit_text) typed += *outcome.commit_text;
}

// What a key the copy did not eat becomes: the text it types, or a key handed back to the host.
void pass_on_uneaten(KeyOutcome& outcome, const PendingKey& key) {
  if (!outcome.commit_text) {
    if (key.vk == kVkTab) outcome.commit_text = "\t";
    if (key.vk == kVkReturn) outcome.commit_text = "\r\n";
    if (key.vk == kVkSpace) outcome.commit_text = " ";
    if (is_main_digit_vk(key.vk)) outcome.commit_text = std::string(1, static_cast<char>('0' + key.vk - kVkDigit0));
    if (is_numpad_digit_vk(key.vk)) outcome.commit_text = std::string(1, static_cast<char>('0' + key.vk - kVkNumpad0));
  }
  const bool handed_back = key.vk == kVkBack || key.vk == kVkDelete || key.vk == kVkEnd || key.vk == kVkHome ||
                           key.vk == kVkLeft || key.vk == kVkRight || key.forced_eaten;
  if (handed_back) outcome.host_key = HostKey{key.vk, key.key_flags, key.mods, key.key_up};
  outcome.eaten = true;
}

}  // namespace

bool pending_key_waits(const SessionComposition& copy, const PendingInput& pending, const PendingKey& key) {
  if (key.key_up || !has_no_modifiers(key.mods) || !copy.candidates_pending || copy.chinese_page) return false;
  const std::uint32_t vk = key.vk;
  const bool navigation_waited = pending.navigation_waited == copy.query_revision;
  if (copy.candidate_focus) {
    return vk == kVkTab || vk == kVkReturn || vk == kVkSpace || vk == kVkPageUp || vk == kVkPageDown ||
           (vk >= kVkLeft && vk <= kVkDown) || is_digit_1_to_9(vk);
  }
  if (is_digit_1_to_9(vk) || vk == kVkDown) return true;
  if (vk == kVkTab || vk == kVkPageUp || vk == kVkPageDown || vk == kVkLeft || vk == kVkUp || vk == kVkRight) {
    return !copy.composing.empty() || navigation_waited;
  }
  if (vk == kVkReturn) return navigation_waited;
  if (vk == kVkSpace) return navigation_waited || space_would_select(copy);
  return false;
}

KeyOutcome hand_pending_key(InputSession& session, PendingKey key) {
  if (!session.pending_input) {
    session.pending_input.emplace();
    session.pending_input->composition = *clone_composition_state(session);
    SessionComposition& copy = session.pending_input->composition;
    // The copy's own queries must not cancel the live one: its page is what the held keys wait for.
    copy.cancel_token = std::make_shared<QueryCancelToken>();
    // Nor move the live composition trace: the replay tells it each held key on the session.
    copy.composition_trace.reset();
    copy.trace_abandoned = true;
    copy.final_commit_record.reset();
  }
  PendingInput& pending = *session.pending_input;
  SessionComposition& copy = pending.composition;
  key.waits = pending_key_waits(copy, pending, key);
  pending.keys.push_back(key);

  const bool composed = !copy.composing.empty();
  const bool zh = copy.language == Language::Zh;
  const bool picks = key.waits && composed && has_no_modifiers(key.mods) &&
                     (zh || copy.language == Language::Mvf) &&
                     ((key.vk >= kVkDigit0 + 1 && key.vk <= kVkDigit0 + 9) ||
                      (zh && key.vk >= kVkNumpad0 + 1 && key.vk <= kVkNumpad0 + 9) ||
                      (key.vk == kVkSpace && space_would_select(copy)));
  KeyOutcome outcome = eaten_outcome();
  if (picks) {
    // Shown as it was; the replay selects, so the copy goes on from an empty composition.
    outcome.composing = rendered_composition(session);
    std::string picked;
    (void)on_pending_copy(session, [&picked](InputSession& s) {
      picked = commit_composition(s);
      s.candidate_focus = true;
      query_candidates(s, false);
      return KeyOutcome{};
    });
    pending.picks.emplace_back(pending.typed_text.size(), std::move(picked));
    return outcome;
  }
  if (key.waits) {
    pending.navigation_waited = copy.query_revision;
    outcome.composing = rendered_composition(session);
    return outcome;
  }
  if (key.key_up) {
    pass_on_uneaten(outcome, key);
    outcome.commit_text.reset();
  } else {
    outcome = on_pending_copy(session, [&](InputSession& s) { return handle_composition_key(s, key.vk, key.scan, key.mods); });
    if (!outcome.eaten) pass_on_uneaten(outcome, key);
  }
  follow_typed_text(session.pending_input->typed_text, outcome);
  outcome.composing = rendered_composition(session);
  return outcome;
}

KeyOutcome apply_pending_key(InputSession& session, const PendingKey& key) {
  KeyOutcome outcome = key.key_up ? KeyOutcome{} : handle_composition_key(session, key.vk, key.scan, key.mods);
  if (!outcome.eaten) {
    outcome.host_key = HostKey{key.vk, key.key_flags, key.mods, key.key_up};
    outcome.eaten = true;
  }
  return outcome;
}

namespace {

// What the pending copy's engine shows of its composition.
std::string copy_composing(InputSession& session) {
  KeyOutcome composing = on_pending_copy(session, [](InputSession& s) {
    KeyOutcome outcome;
    if (auto text = engine_input_call(s); text && *text) outcome.composing = std::move(**text);
    return outcome;
  });
  return composing.composing.value_or(std::string());
}

}  // namespace

std::string rendered_composition(InputSession& session) {
  if (!session.pending_input) return {};
  return session.pending_input->typed_text + copy_composing(session);
}

HeldInputText held_input_text(InputSession& session) {
  if (!session.pending_input) return {};
  const PendingInput& pending = *session.pending_input;
  std::string typed;
  std::size_t from = 0;
  for (const auto& [at, picked] : pending.picks) {
    // Text deleted since the pick moves it back to where the typed text now ends.
    const std::size_t to = std::clamp(at, from, pending.typed_text.size());
    typed.append(pending.typed_text, from, to - from).append(picked);
    from = to;
  }
  typed.append(pending.typed_text, std::min(from, pending.typed_text.size()));
  return {std::move(typed), copy_composing(session)};
}

}  // namespace tavn
