// SPDX-License-Identifier: Apache-2.0
#include "ui/selection_menu_access.h"

#include <array>
#include <string>

#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"
#include "ui/layered_present.h"
#include "ui/selection_menu.h"
#include "ui/selection_menu_state.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

constexpr std::array<AccPropertyId, 3> kAnnouncedProperties{kPropidAccName, kPropidAccRole, kPropidAccState};

void warn_unavailable(HResult code) {
  std::string line(kMenuAccessibilityUnavailableWarning);
  line += hresult_text(code);
  ui_log().write(LogLevel::Warn, line);
}

bool failed(HResult code) { return code < 0; }

}  // namespace

MenuAccessibility open_menu_accessibility() {
  MenuAccessibility accessibility;
  const HResult joined = co_initialize_apartment();
  if (failed(joined) && joined != kRpcEChangedMode) {
    warn_unavailable(joined);
    return accessibility;
  }
  // S_FALSE is a join too: every successful call is undone by one CoUninitialize.
  accessibility.com_initialized = !failed(joined);
  auto service = create_acc_prop_services();
  if (!service) {
    warn_unavailable(service.error());
    if (accessibility.com_initialized) co_uninitialize();
    accessibility.com_initialized = false;
    return accessibility;
  }
  accessibility.service = *service;
  return accessibility;
}

void release_menu_accessibility(MenuAccessibility& accessibility, WindowHandle window) {
  if (accessibility.service) {
    // The window may be gone already (its owner took it along); its annotations went with it.
    (void)accessibility.service->clear_hwnd_props(window, kObjidClient, kChildidSelf, kAnnouncedProperties);
    accessibility.service.reset();
  }
  if (accessibility.com_initialized) co_uninitialize();
  accessibility.com_initialized = false;
}

void menu_announce_item(const MenuState& state) {
  const auto& service = state.accessibility.service;
  if (!service || !state.highlight || *state.highlight >= state.labels.size()) return;
  const std::size_t item = *state.highlight;
  const std::int32_t focused =
      state.current == item ? kStateSystemFocused | kStateSystemChecked : kStateSystemFocused;
  // A property that cannot be set leaves the reader with less to say; the menu works the same.
  (void)service->set_hwnd_prop_str(state.window, kObjidClient, kChildidSelf, kPropidAccName, state.labels[item]);
  (void)service->set_hwnd_prop(state.window, kObjidClient, kChildidSelf, kPropidAccRole, kRoleSystemMenuItem);
  (void)service->set_hwnd_prop(state.window, kObjidClient, kChildidSelf, kPropidAccState, focused);
  notify_win_event(kEventObjectFocus, state.window, kObjidClient, kChildidSelf);
}

}  // namespace tavn
