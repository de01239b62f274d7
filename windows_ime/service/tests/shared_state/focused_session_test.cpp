// SPDX-License-Identifier: Apache-2.0
#include "shared_state/focused_session.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavn {
namespace {

// Runs focused_tip_session over a table whose base is a registry with session 3 current, window
// 0x40 and an active service. Each row spoils at most one of these facts or passes another focused
// window. The answer must name the registry's current session in every row, and say yes only when
// that session's window has the focus and its own service is active.
TEST(FocusedTipSession, YesOnlyWhenTheFocusIsInTheCurrentSessionsWindowAndItsServiceIsActive) {
  struct Case {
    const char* what;
    std::function<void(UiPendingState&)> change;
    std::optional<std::uint64_t> focused_window;
    std::optional<std::uint64_t> session;
    bool yes;
  };
  const Case cases[] = {
      {"focused and active", [](UiPendingState&) {}, 0x40, 3, true},
      {"the focus elsewhere", [](UiPendingState&) {}, 0x41, 3, false},
      {"no focused window found", [](UiPendingState&) {}, std::nullopt, 3, false},
      {"its service not active", [](UiPendingState& r) { r.connection_native[3] = false; }, 0x40, 3, false},
      {"its service never reported", [](UiPendingState& r) { r.connection_native.erase(3); }, 0x40, 3, false},
      {"no window reported", [](UiPendingState& r) { r.connection_host_windows.erase(3); }, 0x40, 3, false},
      // Another session's window and service do not count for the current one.
      {"another session's window", [](UiPendingState& r) { r.connection_host_windows[3] = 0x50; }, 0x40, 3, false},
      {"no current session", [](UiPendingState& r) { r.focused_connection.reset(); }, 0x40, std::nullopt, false},
  };
  for (const Case& c : cases) {
    UiPendingState registry;
    registry.focused_connection = 3;
    // Session 4 is active as well, so a lookup that accepted any active service would wrongly say
    // yes once session 3's entry is false or erased.
    registry.connection_host_windows = {{3, 0x40}, {4, 0x50}};
    registry.connection_native = {{3, true}, {4, true}};
    c.change(registry);
    const FocusedTipSession answer = focused_tip_session(registry, c.focused_window);
    EXPECT_EQ(answer.session, c.session) << c.what;
    EXPECT_EQ(answer.focused_and_active, c.yes) << c.what;
  }
}

}  // namespace
}  // namespace tavn
