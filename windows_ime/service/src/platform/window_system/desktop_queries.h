// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window queries that reach beyond this process: GetWindowThreadProcessId, GetGUIThreadInfo of
// one thread and GetAncestor(GA_ROOT), over this process's windows and the foreground program's
// window and focus window that the record of window_focus.h describes. That program has one GUI
// thread, kForeignGuiThread.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"

namespace tavn {

// No thread of this process has this id: they are counted from 1.
inline constexpr std::uint64_t kForeignGuiThread = std::uint64_t{1} << 62;

// The thread and process of a window of this process or of the foreground program; none for any
// other handle.
std::optional<WindowThreadProcess> get_window_thread_process_id(WindowHandle window);

// The active and focus windows of one thread: of a thread of this process, those of its own
// windows that are active and focused now (possibly none); of kForeignGuiThread while the
// foreground program is there, its window and focus window. None for that thread when no
// foreground program is recorded.
std::optional<GuiThreadInfo> get_gui_thread_info_of(std::uint64_t thread);

// The top-level window a window belongs to: get_root for this process's windows; the foreground
// program's window for itself and its focus window; none for any other handle.
std::optional<WindowHandle> get_root_ancestor(WindowHandle window);

}  // namespace tavn
