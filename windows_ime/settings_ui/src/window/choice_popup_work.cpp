// SPDX-License-Identifier: Apache-2.0
#include "window/choice_popup_work.h"

#include <string_view>
#include <variant>

#include "ui/selection_menu.h"
#include "window/activation.h"
#include "window/focus_nav.h"
#include "window/screen_anchor.h"
#include "window/window_choices.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;

// What the menu shows, copied so that no state is held while it is open.
struct ChoiceMenuInput {
  std::vector<std::string> labels;
  std::string row_id;
  std::optional<std::size_t> current;
  Settings settings;
};

std::optional<ChoiceMenuInput> menu_input(const SettingsWindowState& state, std::uint64_t position) {
  const std::vector<settings_model::PageRow>* rows = current_page_rows(state);
  if (rows == nullptr || position >= rows->size()) return std::nullopt;
  const settings_model::PageRow& row = (*rows)[static_cast<std::size_t>(position)];
  const std::vector<std::string>* labels = choice_row_labels(row);
  if (labels == nullptr) return std::nullopt;
  return ChoiceMenuInput{*labels, std::string(row.id), window_row_value(state, row.id).as_choice(), state.settings};
}

}  // namespace

const std::vector<std::string>* choice_row_labels(const settings_model::PageRow& row) {
  if (const auto* dropdown = std::get_if<kinds::Dropdown>(&row.kind)) return &dropdown->options;
  if (const auto* segmented = std::get_if<kinds::Segmented>(&row.kind)) return &segmented->options;
  if (const auto* radio = std::get_if<kinds::RadioList>(&row.kind)) return &radio->options;
  return nullptr;
}

void choice_popup_work(WindowHandle window, const pending::ChoicePopup& popup, const ChoiceMenu& menu) {
  std::optional<ChoiceMenuInput> input;
  {
    std::optional<SharedStateView> state = window_state_cell().try_shared();
    if (!state || !*state) return;
    input = menu_input(*state->get(), popup.row);
  }
  if (!input) return;
  const WindowRect anchor =
      client_rect_on_screen(window, settings_layout::Rect{popup.x, popup.y, popup.width, popup.height});
  const std::optional<std::size_t> picked = menu(window, anchor, input->labels, input->settings, input->current);
  if (!picked) return;
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return;
  (void)apply_menu_choice(*state->get(), static_cast<std::size_t>(popup.row), input->row_id, *picked);
}

void register_choice_popup_work() {
  register_action_work<pending::ChoicePopup>([](const PendingAction& action, const ActionStep& step) {
    choice_popup_work(step.window, std::get<pending::ChoicePopup>(action),
                      [](WindowHandle owner, WindowRect anchor, std::span<const std::string> labels,
                         const Settings& settings, std::optional<std::size_t> current) {
                        return show_selection_menu(owner, anchor, labels, settings, current);
                      });
    return std::optional<ToastResult>{};
  });
}

}  // namespace tavn::settings_window
