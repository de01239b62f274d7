// SPDX-License-Identifier: Apache-2.0
#include "session/session_life.h"

#include <string>
#include <utility>

#include "session/candidate_config.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/panel_feeds.h"
#include "session/session_steps.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/ui_updates.h"
#include "store/phrase_store.h"
#include "threads/panic.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

// The settings whose change alters what a query answers or how its rows look.
bool query_affected(const Settings& old, const Settings& next) {
  return old.incognito != next.incognito || recall_flags(old) != recall_flags(next) ||
         old.phrase_in_complete != next.phrase_in_complete || old.phrase_enabled != next.phrase_enabled ||
         old.zh_fuzzy_mask != next.zh_fuzzy_mask || old.zh_traditional_output != next.zh_traditional_output ||
         old.correction_mark != next.correction_mark || old.emoji_suggest != next.emoji_suggest ||
         old.zh_mixed_english != next.zh_mixed_english || old.candidate_layout != next.candidate_layout ||
         old.win_font_size != next.win_font_size || old.panel_padding != next.panel_padding ||
         old.panel_corner_radius != next.panel_corner_radius;
}

// The settings whose change makes the candidate state start over.
bool reset_needed(const Settings& old, const Settings& next) {
  // Learning counts as on only outside incognito, so switching learning_enabled while incognito
  // stays on does not start the candidate state over.
  const bool old_learning = old.learning_enabled && !old.incognito;
  const bool next_learning = next.learning_enabled && !next.incognito;
  return old.incognito != next.incognito || old_learning != next_learning ||
         recall_flags(old) != recall_flags(next) || old.phrase_in_complete != next.phrase_in_complete ||
         old.zh_fuzzy_mask != next.zh_fuzzy_mask || old.zh_traditional_output != next.zh_traditional_output;
}

}  // namespace

// Hands out each number once across threads. A failed exchange reloads current, so the limit is
// checked again on each turn. The value before the increment is returned, hence UINT64_MAX itself
// is never given out; reaching it panics instead of wrapping to numbers already used.
std::uint64_t next_editor_identity(ServiceContext& context) {
  std::uint64_t current = context.editor_identities.load();
  for (;;) {
    if (current == UINT64_MAX) panic(std::string(kEditorIdentityExhausted));
    if (context.editor_identities.compare_exchange_weak(current, current + 1)) return current;
  }
}

std::shared_ptr<const Settings> snapshot_settings(const SettingsStore& store) {
  // A copy, so the session's settings stay as they were at this moment whatever the store does
  // later.
  return std::make_shared<const Settings>(*current_settings(store));
}

std::shared_ptr<const SessionPhrases> current_settings_handle(const SettingsStore& store) {
  if (!current_settings(store)->phrase_enabled) return nullptr;
  return current_phrases(store);
}

// Packs the recall switches into one number that can be compared at once. The addends share no
// bits, so adding works like a bitwise or and different switches give different sums. With only
// translit_fuzzy and typo_correction on, the result is 0xF0 + 3 = 0xF3; with everything off it is
// 0x80.
std::uint32_t recall_flags(const Settings& settings) {
  const Recall& recall = settings.recall;
  std::uint32_t flags = recall.translit_fuzzy ? 0xF0 : 0x80;
  flags += 3 * static_cast<std::uint32_t>(recall.typo_correction);
  flags += 4 * static_cast<std::uint32_t>(recall.morph);
  flags += 8 * static_cast<std::uint32_t>(recall.abbrev);
  flags += 256 * static_cast<std::uint32_t>(recall.num_assoc);
  flags += 512 * static_cast<std::uint32_t>(recall.phrase_assoc);
  return flags;
}

std::unique_ptr<InputSession> create_input_session(const std::shared_ptr<ServiceContext>& context,
                                                   std::uint64_t connection_id) {
  auto session = std::make_unique<InputSession>();
  session->context = context;
  session->connection_id = connection_id;
  // No query may run and no commit wait for the host before the session is whole.
  session->asynchronous = false;
  session->confirmed_commits = false;
  session->editor_identity = next_editor_identity(*context);
  if (context->settings) {
    // Read before the snapshot: a change landing between the two leaves an older number beside
    // newer settings. The other order could pair a new number with old settings and hide the
    // change.
    session->settings_version = context->settings->change_counter.load();
    apply_settings_to_session(*session, snapshot_settings(*context->settings));
    session->phrases = current_settings_handle(*context->settings);
  }
  if (context->ui) session->emoji_font = context->ui->emoji_font_available.load();
  session->asynchronous = true;
  session->confirmed_commits = true;
  // Started once settings, phrases and both flags are in place, since the task is given the whole
  // session.
  session->task = start_candidate_task(*session);
  // Balanced by the fetch_sub in teardown_input_session.
  context->live_connections.fetch_add(1);
  return session;
}

// Compares old and new settings, clears what no longer fits, swaps the pointer and then queries
// again. The session must already hold settings, as the old ones are read without a null check.
void apply_settings_to_session(InputSession& session, std::shared_ptr<const Settings> settings) {
  const Settings& old = *session.settings;
  const Settings& next = *settings;
  // Worked out before the swap below, which may free the old settings that old refers to.
  const bool affected = query_affected(old, next);
  if (reset_needed(old, next)) {
    session.committed_words.clear();
    reset_candidate_view(session);
    if (old.incognito != next.incognito) {
      session.context_texts.clear();
      session.further_counter = 0;
      session.committed_words.clear();
      // Rows of a composition in progress are left for the query below to replace.
      if (session.composing.empty()) session.candidates.clear();
    }
  }
  session.settings = std::move(settings);
  // Queries only after the swap, so that the new settings apply; during creation asynchronous is
  // false and no query runs.
  if (affected && session.asynchronous) query_candidates(session, false);
}

void quirk_for_focused_app(InputSession& session) { quirk_for_focused_app(session, foreground_quirk_state()); }

// Without a context or a settings store the quirk is worked out from an empty table.
void quirk_for_focused_app(InputSession& session, const ForegroundState& foreground) {
  std::shared_ptr<const QuirkTable> table =
      session.context && session.context->settings ? quirk_table_handle(session.context->settings->quirks)
                                                   : std::make_shared<const QuirkTable>();
  session.quirk = session_quirk(*table, session.process_name, session.settings->game_mode, foreground);
  // The copy remembers the last value acted on, so the view is reset only when no_learning flips
  // and not on every focus change.
  if (session.quirk.no_learning != session.no_learning_copy) {
    session.committed_words.clear();
    reset_candidate_view(session);
    session.no_learning_copy = session.quirk.no_learning;
  }
}

// Commits whatever is being composed, prepares the outcome and then empties the session. The
// commit has to come first, because reset_composition discards the keys and segments it is made
// from.
KeyOutcome init_session_state(InputSession& session) {
  session.final_commit_kind = 6;
  KeyOutcome outcome;
  if (!session.composing.empty() || !session.segments.empty()) outcome.commit_text = commit_composition(session);
  session.committed_words.clear();
  prepare_final_commit(session, outcome);
  // reset_composition clears pending_learning too, so the entries are carried around it and put
  // back.
  auto learning = std::move(session.pending_learning);
  reset_composition(session);
  session.pending_learning = std::move(learning);
  return outcome;
}

void reset_composition(InputSession& session) {
  session.composing.clear();
  clear_segments(session);
  session.recent_chars.clear();
  session.recent_text.clear();
  session.word_buffer.reset();
  session.enter_text.reset();
  session.further_text.reset();
  session.word_count = 0;
  session.undo_mark = false;
  session.undo_mark_length = 0;
  session.space_pending = false;
  session.selection_key_mode = false;
  session.candidate_focus = false;
  session.fvs_pending = false;
  // Cancelled before the pages and rows are dropped, so that a query under way is told to stop;
  // the generation is advanced below as well.
  session.cancel_token->cancel();
  session.native_page_state.reset();
  session.native_page_key.reset();
  session.chinese_page.reset();
  session.candidates.clear();
  session.candidates_pending = false;
  session.candidates_submitted = false;
  advance_counter(session.candidate_generation, kCandidateGenerationExhausted);
  session.display_rows.reset();
  session.pending_learning.clear();
  session.selected_index = 0;
  session.further_counter = 0;
  session.context_texts.clear();
  session.committed_words.clear();
}

// Ends the voice session if this connection owns it; with a broken lock, an empty slot or another
// owner it changes nothing. The record is moved out under the lock and the rest runs without it,
// so the UI and channel calls do not hold up other users of the slot.
void release_voice_owner(VoiceOwnerSlot& slot, std::uint64_t connection_id) {
  std::optional<VoiceSessionRecord> record;
  {
    auto held = slot.session.lock();
    if (!held || !**held || (**held)->owner != connection_id) return;
    record = std::move(**held);
    (*held)->reset();
  }
  // Done first, so that nothing the recognizer still hands over reaches the session.
  record->flags->done.store(true);
  record->flags->recording.store(false);
  if (record->ui) clear_voice_owner(*record->ui, connection_id, record->capture);
  record->flags->stop.store(true);
  record->flags->cancel.store(true);
  if (record->channel) send_voice_stop(*record->channel, AsrCancel{});
  if (record->ui) (void)replace_hud_record(*record->ui, std::nullopt);
  take_voice_slot(slot.pending_request, std::nullopt);
}

// Lists the shortcuts in the order of kShortcutActions, leaving out those that are off.
std::vector<PreservedKey> preserved_key_list(const Settings& settings) {
  std::vector<PreservedKey> keys;
  for (std::size_t action = 0; action < kShortcutActionCount; ++action) {
    const Shortcut& shortcut = settings.shortcuts.at(action);
    if (shortcut.is_off()) continue;
    // The language toggle also depends on latin_switch_key: with that Off, its shortcut is not
    // listed even when one is set.
    if (kShortcutActions[action] == "toggle_lang" && settings.latin_switch_key == LatinSwitchKey::Off) continue;
    keys.push_back(PreservedKey{std::string(kShortcutActions[action]), shortcut.key, shortcut.modifiers});
  }
  return keys;
}

// Cancels the candidate task, gives up what the connection holds in the shared parts, then
// releases the context and stops the task. A session without a context skips the shared steps.
void teardown_input_session(InputSession& session) {
  cancel_candidate_task(session);
  session.pending_commits.clear();
  session.eaten_keys.clear();
  ServiceContext* context = session.context.get();
  // Voice, panels, the candidate window and the event registration are given up only by an input
  // session; the steps after this block run for other roles too.
  if (session.role == SessionRole::Input && context != nullptr) {
    session.voice_flags[0] = false;
    session.voice_flags[1] = false;
    if (context->voice) release_voice_owner(*context->voice, session.connection_id);
    (void)init_session_state(session);  // committed for learning; nothing is sent
    if (context->ui) {
      // Capture 0: whichever panel of the kind the connection owns.
      load_session_languages(session, ui_command::CancelEmojiPanel{});
      load_session_languages(session, ui_command::CancelTranslationPanel{});
      clear_candidate_window(*context->ui, session.connection_id);
      forget_ui_connection(*context->ui, session.connection_id);
    }
    // Unregisters only while the hub still names this session, so a registration made by another
    // session under the same connection id stays.
    if (context->hub && context->hub->registered_session_id(session.connection_id) == session.session_id) {
      context->hub->unregister_session_events(session.connection_id);
    }
  }
  if (context != nullptr && context->hub) context->hub->drop_session_events(session.connection_id);
  if (context != nullptr) context->live_connections.fetch_sub(1);
  // The local context pointer does not keep the object alive, so nothing may use it after this.
  session.context.reset();
  stop_candidate_task(session);
}

}  // namespace tavn
