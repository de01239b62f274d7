// SPDX-License-Identifier: Apache-2.0
#include "window/lexicon_works.h"

#include "window/data_file_works.h"

namespace tavn::settings_window {
namespace {

ToastResult toast_of(const settings_control::LexiconOutcome& outcome) {
  if (!outcome) return {true, outcome.error()};
  return {false, *outcome};
}

}  // namespace

settings_control::LexiconPlace lexicon_place(const std::filesystem::path& data_dir) {
  return {data_dir / "packs", settings_control::job_route()};
}

std::optional<ToastResult> dictionary_file_work(const settings_control::LexiconPlace& place,
                                                const pending::DictionaryFile& action,
                                                const std::filesystem::path& chosen) {
  switch (action.operation) {
    case 0: return toast_of(settings_control::export_lexicon_json(place, action.texts, action.lang, chosen));
    case 1: return toast_of(settings_control::import_lexicon_json(place, action.texts, action.lang, chosen));
    case 2: return toast_of(settings_control::export_lexicon_text(place, action.texts, action.lang, chosen));
    default: return std::nullopt;
  }
}

ToastResult clear_lexicon_work(const settings_control::LexiconPlace& place, const pending::ClearLexicon& action) {
  return toast_of(settings_control::clear_lexicon(place, action.texts, action.lang));
}

void register_lexicon_works() {
  register_action_work<pending::DictionaryFile>(
      [](const PendingAction& action, const ActionStep& step) -> std::optional<ToastResult> {
        if (!step.path) return std::nullopt;
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        return dictionary_file_work(lexicon_place(*folder), std::get<pending::DictionaryFile>(action), *step.path);
      });
  register_action_work<pending::ClearLexicon>(
      [](const PendingAction& action, const ActionStep&) -> std::optional<ToastResult> {
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        return clear_lexicon_work(lexicon_place(*folder), std::get<pending::ClearLexicon>(action));
      });
}

}  // namespace tavn::settings_window
