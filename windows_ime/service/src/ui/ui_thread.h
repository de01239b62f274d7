// SPDX-License-Identifier: Apache-2.0
#pragma once
// The UI thread: the host window (at once the candidate window and the owner of the UI state),
// the status bar window, the tray icon, the clipboard listener, the watchdog and the input
// profile check, and the message loop that runs until the service is told to quit.
#include <functional>
#include <memory>

#include "platform/window_system/message_loop.h"
#include "shared_state/ui_handle.h"
#include "ui/status_bar.h"
#include "watchdog/ui_watchdog.h"

namespace tavn {

class SettingsStore;
struct SyncHandle;

inline constexpr std::string_view kHostWindowClass = "TavnTypeCandidateWindow";
inline constexpr std::string_view kHostWindowTitle = "Tavn Type";
// The 250 ms profile check that shows or hides the status bar.
inline constexpr std::uintptr_t kProfileCheckTimer = 19266;
inline constexpr std::uint32_t kProfileCheckMs = 250;

struct UiThreadHooks {
  // Starts tavn-ui-watchdog on the host window; false when it could not (ignored).
  std::function<bool(WindowHandle)> start_watchdog;
};

// The windows outlive the loop, but nobody answers them after it: the watchdog stops once the
// handle no longer names the host window, or the shutdown that follows would be recorded as a hang.
UiWatchdogHooks ui_watchdog_hooks(const std::shared_ptr<UiHandle>& ui);

// Runs the UI on the calling thread until WM_APP+2 (or the host window's WM_DESTROY) ends its
// loop; a quit asked for before the window existed ends it at once. Returns 0, or the failure
// code of the host window's creation, when nothing else was made. The windows stay after a quit:
// the process ends right after.
int ui_thread_main(const std::shared_ptr<UiHandle>& ui, const std::shared_ptr<SettingsStore>& store,
                   const std::shared_ptr<SyncHandle>& sync, UiThreadHooks hooks = {});

}  // namespace tavn
