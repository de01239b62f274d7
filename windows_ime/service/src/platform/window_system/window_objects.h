// SPDX-License-Identifier: Apache-2.0
#pragma once
// Window classes and windows: RegisterClassExW, CreateWindowExW, DestroyWindow, DefWindowProcW,
// the window longs, subclass chains (SetWindowSubclass, DefSubclassProc, RemoveWindowSubclass),
// CallWindowProcW and the relations between windows. A window's procedure runs only on the
// thread that created it; creation sends WM_NCCREATE then WM_CREATE, destruction WM_DESTROY then
// WM_NCDESTROY (children first), as Win32 orders them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_types.h"

namespace tavn {

using WindowProc = std::function<std::intptr_t(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;
// A procedure that is a function of a module, as Win32's WNDPROC always is: it has an address.
using PlainWindowProc = std::intptr_t (*)(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t);

struct WindowClass {
  std::string name;
  WindowProc procedure;  // none: DefWindowProc, or plain_procedure when that is set
  std::uint32_t style = 0;
  // Set instead of procedure by a class whose code must be found by its address later.
  PlainWindowProc plain_procedure = nullptr;
  CursorHandle cursor = {};  // hCursor: the null handle for none
};

// False when a class of that name is registered already.
bool register_class(WindowClass window_class);
// False while a window of the class lives, or when no such class is registered.
bool unregister_class(std::string_view name);
// GetClassLongPtrW(GCLP_WNDPROC): the address of the window's class procedure, as a module
// lookup by address takes it; null for a gone window and for a class whose procedure is a
// closure, which lies in no module.
const void* class_procedure_address(WindowHandle window);
// GetClassLongPtrW(GCLP_HCURSOR): the cursor the window's class was registered with; none for a
// gone window.
std::optional<CursorHandle> class_cursor(WindowHandle window);

// What WM_NCCREATE and WM_CREATE carry in their lparam (a pointer to it), as CREATESTRUCTW.
struct CreateStruct {
  std::intptr_t create_param = 0;
  WindowHandle parent;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::string_view class_name;
  std::string_view title;
};

// HWND_MESSAGE as a parent: the window only hears what is posted and sent to it; it is no
// top-level window (top_level_windows leaves it out) and has no owner.
inline constexpr WindowHandle kHwndMessage{static_cast<std::uint64_t>(-3)};

struct CreateWindowParams {
  std::uint32_t ex_style = 0;
  std::string class_name;
  std::string title;
  std::uint32_t style = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The parent of a WS_CHILD window, else the owner of a top-level one.
  WindowHandle parent;
  std::uintptr_t menu_or_id = 0;  // a child's control id
  std::uintptr_t instance = 0;    // hInstance, kept as GWLP_HINSTANCE
  std::intptr_t create_param = 0;
};

// None when the class is unknown, the parent is gone, or the procedure refuses WM_NCCREATE (0) or
// WM_CREATE (-1); a refused window is destroyed before this returns.
std::optional<WindowHandle> create_window_ex(const CreateWindowParams& params);

// What Win32's DefWindowProcW does for the messages this layer knows: WM_NCHITTEST and
// WM_NCCALCSIZE follow the frame model (window_frame.h), WM_NCCREATE answers TRUE, WM_CLOSE
// destroys the window, WM_MOUSEACTIVATE answers MA_ACTIVATE, WM_NCLBUTTONDOWN on HTCAPTION starts
// the move loop and on a sizing edge the size loop, WM_SYSCOMMAND minimises, maximises, restores,
// closes or opens the window menu, WM_SYSCHAR ' ' asks for that menu, WM_SETTEXT/WM_GETTEXT keep
// the title, WM_PRINTCLIENT and everything else answer 0.
std::intptr_t def_window_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam);

// How many times def_window_proc ran for the window with that message, so that a test sees what a
// procedure left to the default.
std::uint64_t default_procedure_calls(WindowHandle window, std::uint32_t message);
// How many times the default procedure drew the system caption over the window: WM_SETTEXT,
// WM_SETICON and the caption messages 0x00AE and 0x00AF do so on a visible WS_CAPTION window while
// DWM does not compose.
std::uint64_t system_caption_paints(WindowHandle window);

// Runs a procedure as Win32's CallWindowProcW does: one taken from set_window_procedure.
std::intptr_t call_window_proc(const WindowProc& procedure, WindowHandle window, std::uint32_t message,
                               std::uintptr_t wparam, std::intptr_t lparam);

// GWLP_WNDPROC: replaces the window's procedure and answers the one it had; none for a window of
// another thread or one that is gone.
std::optional<WindowProc> set_window_procedure(WindowHandle window, WindowProc procedure);

enum class WindowLong : std::uint8_t { UserData, Style, ExStyle, Id, HwndParent, Instance };
// GWLP_USERDATA, GWL_STYLE, GWL_EXSTYLE, GWLP_ID, GWLP_HWNDPARENT (the owner of a top-level
// window, as a handle's value) and GWLP_HINSTANCE; 0 for a window that is gone. Setting answers
// the previous value. Setting GWL_STYLE shows or hides the window by its WS_VISIBLE bit, as Windows
// does, without WM_SHOWWINDOW; WS_DISABLED there is left to EnableWindow.
std::intptr_t get_window_long(WindowHandle window, WindowLong which);
std::intptr_t set_window_long(WindowHandle window, WindowLong which, std::intptr_t value);

// SetWindowSubclass: the newest subclass runs first; def_subclass_proc, called from inside a
// subclass procedure, runs the next older one and finally the window's own procedure. Setting an
// id that is installed already replaces its reference data in place.
using SubclassProc = std::function<std::intptr_t(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t,
                                                 std::uintptr_t id, std::uintptr_t ref_data)>;
bool set_window_subclass(WindowHandle window, SubclassProc procedure, std::uintptr_t id, std::uintptr_t ref_data);
std::intptr_t def_subclass_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
bool remove_window_subclass(WindowHandle window, std::uintptr_t id);

bool is_window(WindowHandle window);
// The parent of a child, the owner of a top-level window (GetParent); none when it has neither.
std::optional<WindowHandle> get_parent(WindowHandle window);
// GA_ROOT: the top-level window a child belongs to (itself for a top-level one).
std::optional<WindowHandle> get_root(WindowHandle window);
// IsChild: window lies inside parent, as its child or a child's child; an owner is no parent.
bool is_child(WindowHandle parent, WindowHandle window);
std::optional<WindowHandle> dialog_item(WindowHandle dialog, std::uintptr_t id);
std::vector<WindowHandle> child_windows(WindowHandle parent);
std::string window_class_name(WindowHandle window);
std::string window_text(WindowHandle window);

struct WindowThreadProcess {
  std::uint64_t thread = 0;  // the creating thread's id in this process
  std::int64_t process = 0;
};
// GetWindowThreadProcessId; none for a window that is gone.
std::optional<WindowThreadProcess> window_thread_process(WindowHandle window);
// The calling thread's id as window_thread_process gives it.
std::uint64_t current_window_thread();

// Every live top-level window, topmost first.
std::vector<WindowHandle> top_level_windows();

}  // namespace tavn
