// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the UI thread copies out of the shared UI handle before it paints: the candidate view with
// its caret and notice, the settings copy, and the one flag it writes back, whether the active
// input profile is this input method's. Each lock is held only for the copy; a broken one reads as
// the defaults.
#include <cstdint>
#include <memory>
#include <optional>

#include "settings/settings.h"
#include "shared_state/ui_handle.h"

namespace tavn {

class SettingsStore;

struct CandidateWindowView {
  PublishedCandidateView view;
  // The owner session's caret; x 0, y 0, width 0, height 20 at 96 DPI when it told none.
  CaretPlacement caret{0, 0, 0, 20, 96, false};
  std::optional<Popup> notice;
  std::uint64_t notice_generation = 0;
};

// A deep copy, taken under the lock; the default view (no candidates, so the window hides) when
// the lock is broken.
CandidateWindowView candidate_window_state_query(UiHandle& ui);

// The UI's copy of the settings; the defaults when it is absent or its lock is broken.
std::shared_ptr<const Settings> ui_settings_snapshot(UiHandle& ui);

// The store's current settings; the defaults without a store.
std::shared_ptr<const Settings> store_settings(const SettingsStore* store);

// Stores the flag; a change asks for a repaint (after the lock is released), which shows or
// hides the status bar.
void set_profile_active(UiHandle& ui, bool active);

}  // namespace tavn
