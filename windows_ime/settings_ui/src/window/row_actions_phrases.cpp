// SPDX-License-Identifier: Apache-2.0
// The phrase page's actions: phrase files, sheets, the phrase editor with its saves, pins,
// deletions and the clipboard history's entries.
#include "log/service_log.h"
#include "phrase/phrase_file.h"
#include "store/settings_store.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/phrase_edit_actions.h"
#include "window/row_action_outcome.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;

// A failed read of phrases.tsv goes to the settings program's log.
ServiceLogSink phrase_log;

// Answers phrase and clipboard row actions, finding the row by its position in the page's own
// lists; a position past the end gives null, and the callers then do nothing. Adding, saving and
// pinning run at once and turn their Result into the row's outcome. Deletions, copies and file
// work are only put into state.pending_actions, so the outcome returned for them is silent. The
// phrase editor is opened from the stored table and not from the row shown.
const settings_model::PhraseItem* phrase_at(const SettingsWindowState& state, const RowAction& action) {
  const auto& phrases = state.page_data.phrases;
  return *action.position() < phrases.size() ? &phrases[*action.position()] : nullptr;
}

RowOutcome edit_phrase(SettingsWindowState& state, const RowAction& action) {
  const settings_model::PhraseItem* row = phrase_at(state, action);
  if (row == nullptr) return RowOutcome::silent();
  // The row supplies only the id. The entry is read from the file again, so the editor starts from
  // what is stored now, even if the page's list is older.
  const PhraseTable table = read_phrases_file(data_paths_in(state.data_dir).phrases, phrase_log);
  const auto entry = table.find(row->id);
  if (entry != table.end()) open_phrase_editor(state, entry->second);
  return RowOutcome::silent();
}

// A sheet's Save: the sheet closes once the phrase is saved and stays open with its error.
RowOutcome save_sheet(SettingsWindowState& state, Result<std::string> result) {
  // The result is tested before it is moved into the outcome; after the move it could no longer be
  // relied on. Whether a sheet was really closed does not matter here, hence the discarded value.
  if (result) (void)close_sheet(state);
  return result_outcome(std::move(result));
}

RowOutcome toggle_pin(SettingsWindowState& state, const RowAction& action, const RowActionContext& context) {
  const settings_model::PhraseItem* row = phrase_at(state, action);
  if (row == nullptr) return RowOutcome::silent();
  // The result has three cases: an error, a message to show, and an empty text meaning that no
  // phrase was changed.
  Result<std::string> toggled = toggle_phrase_pin(state, row->id, context.texts);
  // A phrase no longer in phrases.tsv is left alone, as the editor leaves it.
  if (toggled && toggled->empty()) return RowOutcome::silent();
  return result_outcome(std::move(toggled));
}

RowOutcome delete_phrase(SettingsWindowState& state, const RowAction& action) {
  if (const settings_model::PhraseItem* row = phrase_at(state, action)) {
    // Nothing is deleted at this point; the queued action carries the id and the text of the
    // phrase.
    state.pending_actions.emplace_back(pending::DeletePhrase{row->id, row->text});
  }
  return RowOutcome::silent();
}

// The pointer leads into state.page_data.clipboard_entries and holds only until that list changes,
// so callers use it at once. With four entries, position 3 is the last one and 4 gives null.
const settings_model::ClipboardItem* clipboard_entry_at(const SettingsWindowState& state, const RowAction& action) {
  const auto& entries = state.page_data.clipboard_entries;
  return *action.position() < entries.size() ? &entries[*action.position()] : nullptr;
}

RowOutcome copy_clipboard_entry(SettingsWindowState& state, const RowAction& action, const RowActionContext& context) {
  if (const settings_model::ClipboardItem* entry = clipboard_entry_at(state, action)) {
    state.pending_actions.emplace_back(pending::CopyText{entry->text, context.text("msg.copied")});
  }
  return RowOutcome::silent();
}

RowOutcome delete_clipboard_entry(SettingsWindowState& state, const RowAction& action) {
  if (const settings_model::ClipboardItem* entry = clipboard_entry_at(state, action)) {
    // The entry is named by its text and not by its position, so the request does not depend on
    // the list keeping its order until the action runs.
    state.pending_actions.emplace_back(pending::DeleteClipboardEntry{entry->text, state.settings.clipboard_limit});
  }
  return RowOutcome::silent();
}

}  // namespace

std::optional<RowOutcome> run_phrase_row_action(SettingsWindowState& state, const RowAction& action,
                                                const RowActionContext& context) {
  switch (action.kind()) {
    case RowActionKind::ImportPhrases:
    case RowActionKind::ExportPhrases:
      // Both kinds share one pending action; its flag is true for export and false for import.
      state.pending_actions.emplace_back(
          pending::PhraseFile{context.texts, action == RowAction(RowActionKind::ExportPhrases)});
      return RowOutcome::silent();
    case RowActionKind::OpenSheet:
      // An OpenSheet action must carry its sheet, since the value is dereferenced without a test.
      open_sheet(state, *action.sheet());
      return RowOutcome::silent();
    case RowActionKind::CloseSheet:
      (void)close_sheet(state);
      return RowOutcome::silent();
    // The phrase is added while the argument is evaluated, so save_sheet already has the result
    // when it decides whether to close the sheet.
    case RowActionKind::AddPhrase: return save_sheet(state, add_phrase(state, context.texts));
    case RowActionKind::SavePhrase: return save_sheet(state, save_edited_phrase(state, context.texts));
    case RowActionKind::TogglePhrasePin: return toggle_pin(state, action, context);
    case RowActionKind::CancelPhraseEdit:
      // The edit is dropped before the refresh, so the page is rebuilt without it.
      forget_phrase_edit(state);
      refresh_page(state);
      return RowOutcome::silent();
    case RowActionKind::EditPhrase: return edit_phrase(state, action);
    case RowActionKind::DeletePhrase: return delete_phrase(state, action);
    case RowActionKind::ClearClipboardHistory:
      state.pending_actions.emplace_back(pending::ClearClipboardHistory{context.texts});
      return RowOutcome::silent();
    case RowActionKind::CopyClipboardEntry: return copy_clipboard_entry(state, action, context);
    case RowActionKind::DeleteClipboardEntry: return delete_clipboard_entry(state, action);
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
