// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the tool windows' tests stand in for: the application's top-level window a panel gives the
// focus back to, and the caret of the session that owns the candidate view.
#include <cstdint>
#include <string>

#include "platform/window_system/window_objects.h"
#include "shared_state/ui_handle.h"

namespace tavn::testdata {

// A visible 400 × 300 popup of a plain class of that name, on the calling thread.
inline WindowHandle make_test_app_window(const std::string& class_name) {
  (void)register_class(WindowClass{class_name, {}, 0});
  CreateWindowParams params;
  params.class_name = class_name;
  params.title = "application";
  params.style = kWsPopup | kWsVisible;
  params.width = 400;
  params.height = 300;
  return create_window_ex(params).value_or(WindowHandle{});
}

// The caret the candidate window state gives: the session owns the candidate view.
inline void set_owner_caret(UiHandle& ui, std::uint64_t session, CaretPlacement caret) {
  auto shared = ui.state.lock();
  (*shared)->candidate_view.owner = session;
  (*shared)->connection_carets[session] = caret;
}

}  // namespace tavn::testdata
