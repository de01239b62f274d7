// SPDX-License-Identifier: Apache-2.0
#include "input_channel/key_segment.h"

#include "net/sync_record.h"
#include "platform/monotonic_clock.h"
#include "session/commit_tokens.h"
#include "session/final_commit.h"
#include "session/key_feedback.h"
#include "session/outcome_builder.h"
#include "session_choice/composition_key.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

void note_committed_text(InputSession& session) {
  if (session.language == Language::Latin || !session.context || !session.context->settings) return;
  if (auto record = lexicon_sync_record(*session.context->settings)) {
    note_lexicon_change(*record, session.language, monotonic_nanoseconds());
  }
}

}  // namespace

Response key_handler_segment(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods,
                             std::optional<std::string_view> host_text, bool candidate_space) {
  set_recent_text_from_host(session, host_text);
  session.candidate_space = candidate_space;
  KeyOutcome outcome = handle_composition_key(session, vk, scan, mods);
  session.candidate_space = false;
  prepare_final_commit(session, outcome);
  if (!outcome.eaten) {
    clear_host_context(session);
    final_commit_check(session, outcome);
  } else if (session.settings->key_sound) {
    play_key_click(session.settings->key_sound_volume);
  }
  if (outcome.commit_text) note_committed_text(session);
  return stamp_commit_token(session, std::move(outcome));
}

}  // namespace tavn
