// SPDX-License-Identifier: Apache-2.0
// The welcome, input and language pages' actions: the welcome finished, the programs that start
// in English added and removed, a language's dictionary pack unloaded, personal dictionary files
// and fonts.
#include <algorithm>

#include "window/english_apps.h"
#include "window/job_starters.h"
#include "window/page_navigation.h"
#include "window/pending_action.h"
#include "window/phrase_edit_actions.h"
#include "window/row_action_outcome.h"
#include "window/settings_save.h"
#include "window/window_choices.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;

// Dispatches a row action by its kind and answers with an outcome for the row, or with none when
// the kind is not handled here. Changes to the settings are made on a copy of state.settings and
// handed to save_settings, whose error text becomes the outcome. Both ways of removing a program
// end in removed_english_apps, so they save and confirm alike. Dialog-like work goes through
// queue_action, and unloading a pack starts a job.
constexpr std::string_view kAppNameField = "ux.txt.app_name";

// The program name as the list keeps it: trimmed, ASCII letters in lower case.
std::string typed_program_name(const SettingsWindowState& state) {
  std::string name = text_field_by_id(state, kAppNameField);
  // Only the bytes A to Z change, so "Notepad.EXE" becomes "notepad.exe" while the bytes of
  // non-ASCII letters pass through untouched.
  std::ranges::transform(name, name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return name;
}

// The page is switched only after the save succeeded; on a failed save the user stays on the
// current page and sees the error.
RowOutcome finish_welcome(SettingsWindowState& state) {
  Settings changed = state.settings;
  changed.onboarding_done = true;
  if (std::optional<std::string> failed = save_settings(state, std::move(changed))) return RowOutcome::error(*failed);
  const auto& pages = state.page_models;
  const auto input = std::ranges::find(pages, std::string_view("input"), &settings_model::SettingsPage::id);
  // The iterator distance is the page's index, so an "input" page standing third gives 2. Without
  // such a page the first one is opened.
  state.current_page = input == pages.end() ? 0 : static_cast<std::size_t>(input - pages.begin());
  state.scroll_offset = 0.0F;
  relayout(state);
  return RowOutcome::done();
}

// The list saved with its change; the save's error, none on success.
std::optional<std::string> save_english_apps(SettingsWindowState& state, std::vector<std::string> apps) {
  // The copy carries the other settings along, because save_settings takes a whole Settings and
  // not just the list.
  Settings changed = state.settings;
  changed.win_english_apps = std::move(apps);
  return save_settings(state, std::move(changed));
}

RowOutcome add_english_app(SettingsWindowState& state, const RowActionContext& context) {
  std::string name = typed_program_name(state);
  // An empty name is turned away before the list is touched, so no blank entry is saved.
  if (name.empty()) return RowOutcome::error(context.text("msg.app_name_empty"));
  // Saved also when the name was listed already, so that the same toast confirms it.
  if (std::optional<std::string> failed =
          save_english_apps(state, with_english_app(state.settings.win_english_apps, std::move(name)))) {
    return RowOutcome::error(std::move(*failed));
  }
  // Reached only once the list is saved, so after a failed save the sheet is not finished and the
  // error is shown instead.
  return result_outcome(finish_app_name_sheet(state, context.texts));
}

RowOutcome removed_english_apps(SettingsWindowState& state, std::vector<std::string> apps,
                                const RowActionContext& context) {
  if (std::optional<std::string> failed = save_english_apps(state, std::move(apps))) {
    return RowOutcome::error(std::move(*failed));
  }
  return result_outcome(app_removed_message(context.texts));
}

RowOutcome remove_english_app_by_name(SettingsWindowState& state, const RowActionContext& context) {
  const std::string name = typed_program_name(state);
  std::vector<std::string> apps = state.settings.win_english_apps;
  // std::erase drops every entry equal to the name and returns how many went. Zero means the name
  // was not listed, and then nothing is saved.
  if (std::erase(apps, name) == 0) return RowOutcome::error(context.text("msg.app_not_found"));
  return removed_english_apps(state, std::move(apps), context);
}

RowOutcome remove_english_app(SettingsWindowState& state, const RowAction& action, const RowActionContext& context) {
  std::vector<std::string> apps = state.settings.win_english_apps;
  // The action names its program by index, which is checked against the list as it is now: with
  // three programs, 2 is the last valid position and 3 gives the error. The action must carry a
  // position, since it is dereferenced without a test.
  if (*action.position() >= apps.size()) return RowOutcome::error(context.text("msg.app_not_found"));
  apps.erase(apps.begin() + static_cast<std::ptrdiff_t>(*action.position()));
  return removed_english_apps(state, std::move(apps), context);
}

// The operation tells the queued work what to do: 0 exports JSON, 1 imports JSON and 2 exports
// text, as the switch below passes them. The action must carry a language.
RowOutcome dictionary_file(SettingsWindowState& state, const RowAction& action, const RowActionContext& context,
                           std::uint8_t operation) {
  return queue_action(state, pending::DictionaryFile{context.texts, *action.language(), operation});
}

}  // namespace

std::optional<RowOutcome> run_input_row_action(SettingsWindowState& state, const RowAction& action,
                                               const RowActionContext& context) {
  switch (action.kind()) {
    case RowActionKind::FinishWelcome: return finish_welcome(state);
    case RowActionKind::AddEnglishApp: return add_english_app(state, context);
    case RowActionKind::RemoveEnglishAppByName: return remove_english_app_by_name(state, context);
    case RowActionKind::RemoveEnglishApp: return remove_english_app(state, action, context);
    case RowActionKind::BrowseEnglishApp: return queue_action(state, pending::BrowseEnglishApp{context.texts});
    case RowActionKind::PickRunningApp: return queue_action(state, pending::AddRunningApp{});
    case RowActionKind::UnloadLanguagePack:
      // The row answers "working" as soon as the job is started; the job's result is not waited
      // for here.
      start_unload_language_pack_job(*action.language());
      return RowOutcome::working();
    case RowActionKind::ExportLexiconJson: return dictionary_file(state, action, context, 0);
    case RowActionKind::ImportLexiconJson: return dictionary_file(state, action, context, 1);
    case RowActionKind::ExportLexiconText: return dictionary_file(state, action, context, 2);
    case RowActionKind::ClearLexicon: return queue_action(state, pending::ClearLexicon{context.texts, *action.language()});
    case RowActionKind::InstallFonts: return queue_action(state, pending::InstallFonts{});
    // No outcome means the action is not one of this group, which differs from a handled action
    // that ends silently.
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
