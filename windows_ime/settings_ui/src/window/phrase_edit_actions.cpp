// SPDX-License-Identifier: Apache-2.0
#include "window/phrase_edit_actions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "control/phrase_edits.h"
#include "log/service_log.h"
#include "shell/phrase_id.h"
#include "store/settings_store.h"
#include "window/navigation_targets.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"
#include "window/window_choices.h"

namespace tavn::settings_window {
namespace {

constexpr std::string_view kAddText = "ux.txt.phrase_text";
constexpr std::string_view kAddCode = "ux.txt.phrase_code";
constexpr std::string_view kEditText = "ux.txt.phrase_edit_text";
constexpr std::string_view kEditCode = "ux.txt.phrase_edit_code";
constexpr std::string_view kAppName = "ux.txt.app_name";

// What reading phrases.tsv warns of goes to the program's log.
ServiceLogSink phrase_edit_log;

void forget_text(SettingsWindowState& state, std::string_view field) {
  if (const auto typed = state.text_values.find(field); typed != state.text_values.end()) {
    state.text_values.erase(typed);
  }
}

std::int64_t now_ms(const WallClock& clock) {
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(unix_time_ms(clock()), std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

Result<std::string> save_phrases_and_refresh(SettingsWindowState& state, const PhraseEdit& edit,
                                             const UiTables& texts) {
  const Result<bool> written = edit_phrases_file(data_paths_in(state.data_dir).phrases, edit, phrase_edit_log);
  if (!written) return fail(written.error());
  if (!*written) return std::string();
  reload_page_data(state);
  refresh_page(state);
  return localized_text(texts, "msg.saved");
}

Result<std::string> add_phrase(SettingsWindowState& state, const UiTables& texts, const WallClock& clock) {
  std::optional<PhraseEntry> entry =
      make_phrase_entry(settings_shell::new_phrase_id(), text_field_by_id(state, kAddText),
                        text_field_by_id(state, kAddCode), 0);
  if (!entry) return fail(localized_text(texts, "msg.phrase_invalid"));
  const std::int64_t now = now_ms(clock);
  Result<std::string> saved = save_phrases_and_refresh(
      state,
      [&entry, now](PhraseTable& table) {
        // An id another program made meanwhile is not replaced: the phrase takes a fresh one.
        while (!settings_control::add_phrase_entry(table, *entry, now)) entry->id = settings_shell::new_phrase_id();
        return true;
      },
      texts);
  if (!saved) return saved;
  forget_text(state, kAddText);
  forget_text(state, kAddCode);
  retire_text_fields(state);
  return saved;
}

Result<std::string> save_edited_phrase(SettingsWindowState& state, const UiTables& texts) {
  if (!state.edited_phrase_id) return fail(localized_text(texts, "msg.phrase_not_found"));
  const std::string id = *state.edited_phrase_id;
  const std::string text = text_field_by_id(state, kEditText);
  const std::string code = text_field_by_id(state, kEditCode);
  auto outcome = settings_control::PhraseEditOutcome::unchanged;
  const Result<std::string> saved = save_phrases_and_refresh(
      state,
      [&](PhraseTable& table) {
        outcome = settings_control::save_phrase_edit(table, id, text, code);
        return outcome == settings_control::PhraseEditOutcome::changed;
      },
      texts);
  if (!saved) return saved;
  if (outcome == settings_control::PhraseEditOutcome::refused) return fail(localized_text(texts, "msg.phrase_invalid"));
  forget_phrase_edit(state);
  // Values equal to the stored ones need no write; the sheet's Save still succeeded.
  return localized_text(texts, "msg.saved");
}

Result<std::string> toggle_phrase_pin(SettingsWindowState& state, std::string_view id, const UiTables& texts) {
  return save_phrases_and_refresh(
      state, [id](PhraseTable& table) { return settings_control::flip_phrase_pin(table, id); }, texts);
}

Result<std::string> move_phrase(SettingsWindowState& state, std::string_view source_id, std::string_view target_id,
                                bool after) {
  if (state.settings.phrase_recent_first || source_id == target_id) return std::string();
  return save_phrases_and_refresh(
      state,
      [=](PhraseTable& table) { return settings_control::move_phrase_entry(table, source_id, target_id, after); },
      state_ui_tables(state));
}

Result<std::string> finish_app_name_sheet(SettingsWindowState& state, const UiTables& texts) {
  forget_text(state, kAppName);
  retire_text_fields(state);
  return localized_text(texts, "msg.saved");
}

Result<std::string> app_removed_message(const UiTables& texts) { return localized_text(texts, "msg.cleared"); }

}  // namespace tavn::settings_window
