// SPDX-License-Identifier: Apache-2.0
#pragma once
// Activation, keyboard focus and the foreground: SetFocus, SetActiveWindow, SetForegroundWindow,
// AllowSetForegroundWindow, GetForegroundWindow and GetGUIThreadInfo. WS_EX_NOACTIVATE windows
// never take activation. The foreground may belong to another process: tests set a record of it
// (none by default), which is what the quirks and the caret follow read.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// Answers the window that had the focus; the new one gets WM_SETFOCUS, the old WM_KILLFOCUS.
std::optional<WindowHandle> set_focus(WindowHandle window);
std::optional<WindowHandle> get_focus();
// Makes a top-level window active and the foreground (WM_ACTIVATE to both), the focus on it; a
// null handle deactivates. False for a WS_EX_NOACTIVATE window or a gone one.
bool set_active_window(WindowHandle window);
std::optional<WindowHandle> get_active_window();
// The foreground program's recorded window answers true and stays in front; another window of
// no program of this process answers false.
bool set_foreground_window(WindowHandle window);
// GetLastActivePopup: of the windows the window owns, the one that was active last while it still
// lives, is visible and is owned by it; else the window itself. None for a window that is gone.
std::optional<WindowHandle> get_last_active_popup(WindowHandle window);
bool allow_set_foreground_window(std::int64_t process_id);
std::optional<std::int64_t> allowed_foreground_process();
// One of this process's windows, or the other process's focus window from the record.
std::optional<WindowHandle> get_foreground_window();

// CreateCaret / SetCaretPos / DestroyCaret, kept as a rectangle in the window's client space.
// HideCaret and ShowCaret are in text_drawing.h; while hidden the caret is not reported.
void set_caret(WindowHandle window, WindowRect rect);
void destroy_caret();

struct GuiThreadInfo {
  std::optional<WindowHandle> active;
  std::optional<WindowHandle> focus;
  std::optional<WindowHandle> capture;
  std::optional<WindowHandle> caret_window;
  WindowRect caret;  // in the caret window's client space
};
// Of the foreground thread; none when nothing is in the foreground.
std::optional<GuiThreadInfo> get_gui_thread_info();

// The foreground window of another process, for tests and the developer host.
struct ForeignForeground {
  std::string process_image;  // the lower-case file name of its program
  std::int64_t process_id = 0;
  std::uint64_t window = 0;
  std::uint64_t focus_window = 0;
  WindowRect caret;  // in the focus window's client space
  WindowPoint focus_origin;  // the focus window's client origin on the screen
};
void set_foreign_foreground(std::optional<ForeignForeground> foreground);
std::optional<ForeignForeground> foreign_foreground();

}  // namespace tavn
