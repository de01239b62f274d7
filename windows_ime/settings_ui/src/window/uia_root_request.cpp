// SPDX-License-Identifier: Apache-2.0
#include "window/uia_root_request.h"

#include "platform/window_system/accessibility.h"
#include "platform/window_system/window_objects.h"
#include "text_catalog/ui_strings.h"
#include "platform/window_system/window_geometry.h"
#include "shell/window_title.h"
#include "uia/uia_root.h"
#include "window/accessibility_nodes.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

std::intptr_t on_get_object(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  if (lparam != kUiaRootObjectId) return def_window_proc(window, kWmGetObject, wparam, lparam);
  const WindowPoint origin = client_to_screen(window, WindowPoint{0, 0}).value_or(WindowPoint{});
  std::vector<settings_uia::AccessibleNode> nodes;
  std::string title;
  settings_uia::ConfirmInstance confirm;
  // A handler holding the state gets no wait: the root then has no nodes, nor a dialog.
  if (auto state = window_state_cell().try_borrow(); state && *state) {
    const SettingsWindowState& current = *state->get();
    nodes = build_accessibility_nodes(current, origin.x, origin.y);
    title = localized_text(state_ui_tables(current), "app.settings_title");
    if (current.confirm_dialog) confirm = {true, current.confirm_dialog->id};
  } else {
    title = settings_shell::settings_window_title();
  }
  AutomationProviderPtr root = settings_uia::create_uia_root(window, std::move(title), std::move(nodes), confirm);
  return uia_return_raw_element_provider(window, wparam, lparam, std::move(root));
}

}  // namespace tavn::settings_window
