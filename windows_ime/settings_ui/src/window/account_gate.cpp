// SPDX-License-Identifier: Apache-2.0
#include "window/account_gate.h"

#include <utility>

#include "control/account_session.h"
#include "window/account_reload.h"
#include "window/navigation_targets.h"

namespace tavn::settings_window {

void set_account_state(SettingsWindowState& state, PendingAction request) {
  if (settings_control::load_account_session(kWindowAccountWait)) {
    state.pending_actions.push_back(std::move(request));
    return;
  }
  state.pending_sign_in_action = std::move(request);
  open_sheet(state, settings_model::SheetKind::Login);
}

}  // namespace tavn::settings_window
