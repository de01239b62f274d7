// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two private messages other threads post to the UI host window.
#include "shared_state/ui_handle.h"

namespace tavn {

// Asks for one repaint (WM_APP+1): posted only when none is queued yet and the host window is
// known; a failed post clears the flag again so the next request tries anew.
void request_redraw(UiHandle& ui);

// Tells the UI thread to leave its message loop (WM_APP+2); asked before the host window exists,
// the quit is kept and honoured once it does.
void post_ui_quit(UiHandle& ui);

// The UI thread's side once it has handled a repaint: the next request posts again.
void clear_ui_repaint_pending(UiHandle& ui);

}  // namespace tavn
