// SPDX-License-Identifier: Apache-2.0
#include "ui/ui_snapshots.h"

#include "shared_state/ui_post.h"
#include "store/settings_store.h"

namespace tavn {

// Copies shared UI state out under its locks, so painting works on values of its own and holds no
// lock meanwhile. The settings come as shared pointers to const and are never null on the fallback
// paths, which make default settings.
CandidateWindowView candidate_window_state_query(UiHandle& ui) {
  CandidateWindowView copy;
  auto state = ui.state.lock();
  if (!state) return copy;
  const UiPendingState& shared = **state;
  copy.view = shared.candidate_view;
  copy.view.layout = candidate_layout_snapshot(shared.candidate_view.layout);
  if (copy.view.owner) {
    if (auto caret = shared.connection_carets.find(*copy.view.owner); caret != shared.connection_carets.end()) {
      copy.caret = caret->second;
    }
  }
  copy.notice = shared.notice;
  copy.notice_generation = shared.notice_generation;
  return copy;
}

std::shared_ptr<const Settings> ui_settings_snapshot(UiHandle& ui) {
  if (auto copy = ui.settings_copy.lock(); copy && **copy) return **copy;
  return std::make_shared<const Settings>();
}

std::shared_ptr<const Settings> store_settings(const SettingsStore* store) {
  if (store != nullptr) return current_settings(*store);
  return std::make_shared<const Settings>();
}

void set_profile_active(UiHandle& ui, bool active) {
  bool changed = false;
  {
    auto state = ui.state.lock();
    if (!state) return;
    // Compared and stored under one lock, so repeated calls with the same value ask for no
    // repaint. With a broken lock the flag is not stored either.
    changed = (*state)->profile_active != active;
    (*state)->profile_active = active;
  }
  if (changed) request_redraw(ui);
}

}  // namespace tavn
