// SPDX-License-Identifier: Apache-2.0
#include "window/running_app_action.h"

#include <algorithm>

#include "ui/selection_menu.h"
#include "window/english_apps.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"
#include "window/screen_anchor.h"
#include "window/settings_save.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

namespace {

// Offers the running programs in a menu below or beside their row and adds the chosen one to the
// English programs. The state is viewed briefly for the row's rectangle and the settings, released
// while the programs are listed and the menu is open, and borrowed again to save. No result means
// there is nothing to report, as when the menu is dismissed. The lister and the menu are passed in
// as functions, and register_running_app_work supplies the ones used for pending::AddRunningApp.
constexpr std::string_view kRunningAppsRow = "apps.running";

// The running-apps row's laid-out rectangle, when it is on the current page.
std::optional<settings_layout::Rect> running_apps_row_rect(const SettingsWindowState& state) {
  const std::vector<settings_model::PageRow>* rows = current_page_rows(state);
  if (rows == nullptr) return std::nullopt;
  const auto row = std::ranges::find_if(*rows, [](const settings_model::PageRow& r) { return r.id == kRunningAppsRow; });
  const auto index = static_cast<std::size_t>(row - rows->begin());
  // The end test comes before the rectangle is read, and the index is checked too because the
  // layout may hold fewer rectangles than the page has rows.
  if (row == rows->end() || index >= state.layout.row_rects.size()) return std::nullopt;
  return state.layout.row_rects[index];
}

}  // namespace

ToastResult save_with_english_app(SettingsWindowState& state, const std::string& program, const UiTables& texts) {
  Settings changed = state.settings;
  changed.win_english_apps = with_english_app(std::move(changed.win_english_apps), program);
  // The first member of the toast marks an error, so true goes with the save's message and false
  // with the confirmation.
  if (std::optional<std::string> error = save_settings(state, std::move(changed))) return {true, *error};
  return {false, localized_text(texts, "msg.saved")};
}

std::optional<ToastResult> add_running_app_work(WindowHandle window,
                                                const std::function<std::vector<RunningApp>()>& list,
                                                const RunningAppMenu& menu) {
  std::optional<settings_layout::Rect> rect;
  Settings settings;
  {
    // The view lives only inside this block. Were it held longer, it would still be open when the
    // state is borrowed for the save.
    std::optional<SharedStateView> state = window_state_cell().try_shared();
    if (!state || !*state) return std::nullopt;
    rect = running_apps_row_rect(*state->get());
    settings = (*state)->settings;
  }
  if (!rect) return std::nullopt;
  const std::vector<RunningApp> apps = list();
  // An empty list gets an error toast instead of an empty menu.
  if (apps.empty()) return ToastResult{true, localized_text(ui_string_tables(settings.ui_language), "item.apps.none_running")};

  const WindowRect anchor = client_rect_on_screen(window, *rect);
  std::vector<std::string> labels;
  labels.reserve(apps.size());
  // Labels keep the order of apps, so the index the menu returns also selects the program.
  for (const RunningApp& app : apps) labels.push_back(app.display_name);
  const std::optional<std::size_t> chosen = menu(window, anchor, labels, settings);
  if (!chosen || *chosen >= apps.size()) return std::nullopt;

  // The state is fetched anew because it may have changed while the menu was open. The save starts
  // from these current settings and not from the copy taken earlier.
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return std::nullopt;
  // The list stores the program's key; the display name serves only as the menu label.
  return save_with_english_app(*state->get(), apps[*chosen].key, state_ui_tables(*state->get()));
}

void register_running_app_work() {
  register_action_work<pending::AddRunningApp>([](const PendingAction&, const ActionStep& step) {
    return add_running_app_work(step.window, list_running_apps,
                                [](WindowHandle owner, WindowRect anchor, std::span<const std::string> labels,
                                   const Settings& settings) {
                                  return show_selection_menu(owner, anchor, labels, settings, std::nullopt);
                                });
  });
}

}  // namespace tavn::settings_window
