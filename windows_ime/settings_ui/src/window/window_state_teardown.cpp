// SPDX-License-Identifier: Apache-2.0
#include "window/window_state_teardown.h"

#include <utility>
#include <vector>

#include "window/activation.h"
#include "window/recording_actions.h"

namespace tavn::settings_window {

void job_slots_drop(PendingAction action) { (void)action; }

void window_state_teardown(SettingsWindowState& state) {
  state.text_field_font.reset();
  state.edit_background_brush.reset();
  state.drop_registration.revoke();
  std::vector<PendingAction> queued = std::exchange(state.pending_actions, {});
  for (PendingAction& action : queued) job_slots_drop(std::move(action));
  queued.clear();
  // The capture worker shares the cancel record: it sees the flag before the window lets go of
  // its reference, and frees the record itself when it stops.
  cancel_press_and_hold(state);
  // A recording's thread stops only on its flag: nothing else would end it once the window is gone.
  end_recording(state);
}

}  // namespace tavn::settings_window
