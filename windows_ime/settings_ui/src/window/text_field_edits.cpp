// SPDX-License-Identifier: Apache-2.0
#include "window/text_field_edits.h"

#include <optional>

#include "shell/form_checks.h"
#include "shell/row_values.h"
#include "shell/shortcut_rules.h"
#include "shortcut/shortcut.h"
#include "text_catalog/ui_strings.h"
#include "unicode/char_props.h"
#include "window/activation.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"
#include "window/translate_starters.h"
#include "window/window_choices.h"

namespace tavn::settings_window {
namespace {

constexpr std::string_view kPhoneId = "ux.txt.login_phone";
constexpr std::string_view kCodeId = "ux.txt.login_code";

// Why a shortcut text the row did not take was refused; none while it is still being typed or
// when the combination is usable.
std::optional<std::string_view> shortcut_complaint(const SettingsWindowState& state, std::size_t action,
                                                   std::string_view text) {
  const std::string_view typed = trim_white_space(text);
  if (typed.empty() || typed.ends_with('+')) return std::nullopt;
  const std::optional<Shortcut> parsed = parse_shortcut(typed);
  if (!parsed) return "msg.key.invalid";
  Shortcuts copy = state.settings.shortcuts;
  switch (settings_shell::assign_shortcut(copy, action, parsed->key, parsed->modifiers)) {
    case settings_shell::kShortcutStored: return std::nullopt;
    case settings_shell::kShortcutTaken: return "msg.key.reserved_by_system";
    default: return "msg.key.invalid";
  }
}

void apply_settings_text(SettingsWindowState& state, std::string_view row_id, std::string text) {
  const std::optional<std::size_t> action = settings_shell::shortcut_row_action(row_id);
  const RowValueResult result = apply_row_value(state, row_id, settings_model::RowValue::text(text));
  if (result.toast) {
    state.toast_text = *result.toast;
    return;
  }
  if (result.changed) {
    // A corrected shortcut removes the old complaint.
    if (action) state.toast_text.clear();
    return;
  }
  if (!action) return;
  if (const std::optional<std::string_view> key = shortcut_complaint(state, *action, text)) {
    state.toast_text = localized_text(ui_string_tables(state.settings.ui_language), *key);
  }
}

}  // namespace

bool apply_field_text(SettingsWindowState& state, std::string_view row_id, std::string text) {
  if (!row_id.starts_with(kTextRowPrefix)) {
    apply_settings_text(state, row_id, std::move(text));
    return false;
  }
  const bool present = !text.empty();
  state.text_values[std::string(row_id)] = std::move(text);
  if (row_id == kTranslateInputId) {
    // Controls that need an input appear or go only when it turns empty or non-empty.
    // The rebuilt page takes the flag from the text itself.
    if (present != state.page_data.translate_input_present) refresh_page(state);
    return true;
  }
  if (row_id == kPhoneId || row_id == kCodeId) {
    state.page_data.phone_valid = settings_shell::is_phone_number(text_field_by_id(state, kPhoneId));
    state.page_data.code_valid = settings_shell::is_six_digit_code(text_field_by_id(state, kCodeId));
    refresh_page(state);
  }
  return false;
}

void on_translate_pause(SettingsWindowState& state) {
  if (current_page_id(state) != "translate" || state.page_data.translating) return;
  std::string text = text_field_by_id(state, kTranslateInputId);
  if (text.empty()) return;
  start_translate_job(state, std::move(text));
}

}  // namespace tavn::settings_window
