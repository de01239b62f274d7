// SPDX-License-Identifier: Apache-2.0
#include "window/window_choices.h"

#include <array>
#include <utility>
#include <vector>

#include "model/offline_page.h"
#include "shell/row_values.h"
#include "unicode/char_props.h"
#include "window/activation.h"
#include "window/page_navigation.h"
#include "window/settings_save.h"
#include "window/window_option_rows.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowValue;

constexpr std::array kThreeLanguages = {Language::Mvf, Language::MnCyrl, Language::Zh};
constexpr std::string_view kCaptureLanguageRow = "offline.capture.language";
constexpr std::string_view kMicrophoneRow = "voice_mic_id";
// The setting rows whose choice is written into the record directly and saved as it then stands;
// every other length goes through the row-value save, which saves only a change.
constexpr std::size_t kDirectSettingIdLength = 12;

bool choose_capture_script(SettingsWindowState& state, std::uint64_t option) {
  const std::vector<Language> scripts = settings_model::mongolian_scripts_in_use(state.page_data);
  if (option >= scripts.size()) return false;
  state.page_data.capture_language = scripts[static_cast<std::size_t>(option)];
  return true;
}

void show_save_failure(SettingsWindowState& state, std::optional<std::string> failed) {
  if (failed) state.toast_text = std::move(*failed);
}

// Option 0 is the system's default device, which the empty id stands for.
void choose_microphone(SettingsWindowState& state, std::uint64_t option) {
  const auto& microphones = state.page_data.microphones;
  Settings changed = state.settings;
  changed.voice_mic_id = option >= 1 && option <= microphones.size()
                             ? microphones[static_cast<std::size_t>(option - 1)].id
                             : std::string();
  show_save_failure(state, save_settings(state, std::move(changed)));
}

void choose_setting(SettingsWindowState& state, std::string_view row_id, std::uint64_t option) {
  const RowValue value = RowValue::choice(static_cast<std::size_t>(option));
  if (row_id.size() == kDirectSettingIdLength) {
    Settings changed = state.settings;
    (void)settings_shell::apply_settings_row(changed, row_id, value);
    show_save_failure(state, save_settings(state, std::move(changed)));
    return;
  }
  show_save_failure(state, apply_row_value(state, row_id, value).toast);
}

}  // namespace

std::optional<Language> three_language_option(std::uint64_t option) {
  if (option >= kThreeLanguages.size()) return std::nullopt;
  return kThreeLanguages[static_cast<std::size_t>(option)];
}

std::string text_field_by_id(const SettingsWindowState& state, std::string_view field_id) {
  const auto typed = state.text_values.find(field_id);
  if (typed == state.text_values.end()) return {};
  return std::string(trim_white_space(typed->second));
}

Language wordpack_language_choice(const SettingsWindowState& state) {
  const auto chosen = state.option_choices.find("ux.opt.wordpack_lang");
  if (chosen == state.option_choices.end()) return Language::Mvf;
  return three_language_option(chosen->second).value_or(Language::Mvf);
}

bool apply_choice_row(SettingsWindowState& state, std::size_t row, std::uint64_t option) {
  const settings_model::PageRow* picked = current_row(state, row);
  if (picked == nullptr) return false;
  // The saves below rebuild the pages, and the row with them; the id is a literal that outlives it.
  const std::string_view row_id = picked->id;
  if (row_id == kCaptureLanguageRow) return choose_capture_script(state, option);
  if (row_id == kMicrophoneRow) {
    choose_microphone(state, option);
  } else if (!row_id.starts_with(kWindowChoicePrefix)) {
    choose_setting(state, row_id, option);
  } else {
    apply_window_option(state, row_id, option);
  }
  return true;
}

bool apply_menu_choice(SettingsWindowState& state, std::size_t row, std::string_view row_id, std::uint64_t option) {
  const settings_model::PageRow* shown = current_row(state, row);
  // Disabled while the modal menu was open (a job of the old choice started): left as it is.
  if (shown == nullptr || shown->id != row_id || !shown->enabled) return false;
  if (!apply_choice_row(state, row, option)) return false;
  relayout(state);
  return true;
}

}  // namespace tavn::settings_window
