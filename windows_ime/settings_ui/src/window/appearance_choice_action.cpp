// SPDX-License-Identifier: Apache-2.0
// The appearance page's gallery choices, which are no rows of the accessibility list: the
// providers query, select and focus them by option key through the window.
#include <algorithm>

#include "shell/row_values.h"
#include "window/accessibility_nodes.h"
#include "window/activation.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

AppearanceChoiceAnswer appearance_choice_action(SettingsWindowState& state, std::uint32_t action,
                                                std::string_view row_id, std::string_view option_key,
                                                const settings_model::RowValue& value) {
  if (state.confirm_dialog || state.file_picker || current_page_id(state) != "appearance") return {};
  const auto request = static_cast<AppearanceChoiceRequest>(action);
  if (request == AppearanceChoiceRequest::Select || request == AppearanceChoiceRequest::Focus) {
    const std::vector<FocusTarget> targets = focus_targets(state);
    const auto target = std::ranges::find(targets, option_key, &FocusTarget::id);
    if (target == targets.end()) return {};
    scroll_into_view(state, target->rect);
    if (request == AppearanceChoiceRequest::Focus) {
      state.focused_item_id = std::string(option_key);
    } else if (apply_row_value(state, row_id, value).toast) {
      return {};
    }
  }
  const bool selected = settings_shell::settings_row_value(state.settings, row_id) == value;
  const bool focused = state.focused_item_id && *state.focused_item_id == option_key;
  return {true, kChoiceExists | (selected ? kChoiceSelected : 0U) | (focused ? kChoiceFocused : 0U)};
}

AppearanceChoiceAnswer appearance_choice_action(std::uint32_t action, std::string_view row_id,
                                                std::string_view option_key, const settings_model::RowValue& value) {
  auto state = window_state_cell().try_borrow();
  if (!state || !*state) return {};
  return appearance_choice_action(*state->get(), action, row_id, option_key, value);
}

}  // namespace tavn::settings_window
