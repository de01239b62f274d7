// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keyboard and mouse input, injected as a user would give it (SendInput): the low-level hooks see
// each event first, and one that a hook eats goes no further; a key goes to the focus window, a
// mouse event to the capture or else to the window the hit test finds under the cursor. The key
// state table (GetKeyState, GetAsyncKeyState, GetKeyboardState) follows the injected keys.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

enum class MouseButton : std::uint8_t { Left, Right };

void key_down(std::uint32_t virtual_key);
void key_up(std::uint32_t virtual_key);
// Down then up.
void press_key(std::uint32_t virtual_key);
// A key as SendInput gives it with its scan code: the message's lParam is built as the system
// builds it (repeat count 1, the scan code in bits 16-23, the extended bit 24, bit 29 while Alt
// is held on WM_SYSKEY*, bit 30 the state before, bit 31 for a release), and the low-level hooks
// see the scan code with LLKHF_EXTENDED and LLKHF_ALTDOWN. The key state follows as for key_down.
void key_stroke(std::uint32_t virtual_key, std::uint32_t scan, bool extended, bool down);
// Characters without keys (VK_PACKET): WM_CHAR for each UTF-16 unit at the focus window.
void type_text(std::u16string_view text);

void move_mouse(WindowPoint point);
void mouse_down(MouseButton button);
void mouse_up(MouseButton button);
// Moves there, then presses and releases.
void click(WindowPoint point, MouseButton button = MouseButton::Left);
// One notch is 120 (WHEEL_DELTA); at the window under the cursor.
void wheel(std::int32_t delta);
// The tilt wheel or a sideways swipe: WM_MOUSEHWHEEL, positive to the right.
void horizontal_wheel(std::int32_t delta);

// GetCursorPos / SetCursorPos.
WindowPoint cursor_position();
// GetCursorPos as a caller that checks its result sees it: none, with the last error set, when a
// test scripted the call to fail (FailingCall::CursorPos).
std::optional<WindowPoint> get_cursor_pos();

// The pointer starts where TAVN_POINTER ("x,y", screen pixels) puts it, read at the first use of
// the input state; else, and when the text is no such pair (one diagnostics line), at 0, 0.
inline constexpr std::string_view kPointerVariable = "TAVN_POINTER";
std::optional<WindowPoint> parse_pointer_position(std::string_view text);
void set_cursor_position(WindowPoint point);

// SetCapture answers the window that had it; the one that loses it gets WM_CAPTURECHANGED.
std::optional<WindowHandle> set_capture(WindowHandle window);
bool release_capture();
std::optional<WindowHandle> get_capture();

inline constexpr std::uint32_t kTmeLeave = 0x00000002;
inline constexpr std::uint32_t kTmeNonClient = 0x00000010;
inline constexpr std::uint32_t kTmeCancel = 0x80000000U;
// TrackMouseEvent: one WM_MOUSELEAVE (WM_NCMOUSELEAVE with kTmeNonClient) when the cursor leaves
// the window's client area (its frame), then tracking ends.
bool track_mouse_event(std::uint32_t flags, WindowHandle window);

// The high bit while the key is down, the low bit toggled by each press. GetKeyState and
// GetKeyboardState answer the keys as they were when the last input message the calling thread
// took was made (the keys now, before it took any); GetAsyncKeyState the keys now.
std::int16_t get_key_state(std::uint32_t virtual_key);
std::int16_t get_async_key_state(std::uint32_t virtual_key);
std::array<std::uint8_t, 256> get_keyboard_state();
// SetKeyboardState: what GetKeyState and GetKeyboardState answer on the calling thread from now
// until it takes its next input message; the keys themselves (GetAsyncKeyState) stay as they are.
bool set_keyboard_state(const std::array<std::uint8_t, 256>& keys);
// Forgets every key and button (tests).
void reset_key_state();

// GetDoubleClickTime: two presses of a CS_DBLCLKS window within it give WM_LBUTTONDBLCLK.
inline constexpr std::uint64_t kDoubleClickMs = 500;
inline constexpr std::uint32_t kCsDblClks = 0x0008;

}  // namespace tavn
