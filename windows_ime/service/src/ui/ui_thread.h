#pragma once
// The UI thread: the host window that other threads post to, its watchdog, and the message loop
// that runs until the service is told to quit.
#include <memory>

#include "shared_state/ui_handle.h"

namespace tavn {

class SettingsStore;
struct SyncHandle;

// Runs the UI on the calling thread: makes the host window (repaint: the pending flag cleared;
// quit: the loop left), publishes it in ui, starts tavn-ui-watchdog on it, asks for one redraw and
// runs the message loop until a quit. A quit asked for before the window existed ends the loop at
// once. Returns 0, or the system's error code when the window could not be made.
int ui_thread_main(const std::shared_ptr<UiHandle>& ui, const std::shared_ptr<SettingsStore>& store,
                   const std::shared_ptr<SyncHandle>& sync);

}  // namespace tavn
