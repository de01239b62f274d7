// SPDX-License-Identifier: Apache-2.0
#pragma once
// Windows and their messages, headless: the stand-in for the Win32 window, its thread's message
// queue, PostMessageW, SendMessageW, SendMessageTimeoutW (SMTO_BLOCK | SMTO_ERRORONEXIT),
// GetMessageW / PeekMessageW / TranslateMessage / DispatchMessageW, IsDialogMessageW and
// PostQuitMessage. A thread's messages come out in Win32's order: sent ones, posted ones, the quit,
// then WM_PAINT for a window with something to paint, then WM_TIMER.
//
// A window belongs to the thread that created it; only that thread runs its procedure, from its
// message loop. Every thread that owns a window has one queue: messages sent to its windows run
// before posted ones. When the thread ends, its windows go with it.
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

namespace tavn {

// Names a window. Handles are never reused while the process lives, so a handle kept after its
// window is gone is safe to use: it names nothing.
struct WindowHandle {
  std::uint64_t value = 0;  // 0 never names a window
  friend auto operator<=>(const WindowHandle&, const WindowHandle&) = default;
};

// The message that does nothing; it tells whether a thread still handles its messages.
inline constexpr std::uint32_t kWmNull = 0;

// A window's procedure: message, wparam, lparam → the message's result.
using WindowProcedure = std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t)>;

// Makes a window owned by the calling thread, which must run a message loop for it to receive
// anything but its own thread's sends.
WindowHandle create_window(WindowProcedure procedure);

// Destroys a window of the calling thread: what was posted to it is dropped, pending sends to it
// fail at once. False for an unknown or gone window and for another thread's window.
bool destroy_window(WindowHandle window);

// Queues a message for the window's thread and returns at once. False when the window is unknown
// or gone (nothing is queued), with ERROR_INVALID_WINDOW_HANDLE as the last error.
bool post_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

enum class SendFailure : std::uint8_t {
  WindowGone = 0,  // unknown, destroyed, or its thread ended (also while the message was pending)
  TimedOut = 1,    // its thread did not take the message within the time-out
};

// Runs the window's procedure on its thread and returns its result. The caller blocks meanwhile
// and handles none of its own messages. A message that the window's thread has not taken when the
// time-out passes is withdrawn; one it is running when the time-out passes finishes there, its
// result unread. From the window's own thread the procedure is called directly.
std::expected<std::intptr_t, SendFailure> send_message_timeout(WindowHandle window, std::uint32_t message,
                                                               std::uintptr_t wparam, std::intptr_t lparam,
                                                               std::chrono::milliseconds timeout);

// SendMessageTimeoutW's SMTO_ABORTIFHUNG.
struct SendTimeoutFlags {
  bool abort_if_hung = false;
};

// A thread that has not looked at its queue for this long, and is not waiting in it, is hung
// (IsHungAppWindow).
inline constexpr std::uint64_t kHungThreadMs = 5000;

// SendMessageTimeoutW whose time-out runs on the window clock, so that a test's manual clock
// decides when it passes and no test waits for it. With abort_if_hung a window whose thread is
// hung fails at once (TimedOut). Otherwise as send_message_timeout.
std::expected<std::intptr_t, SendFailure> send_message_timeout_on_clock(WindowHandle window, std::uint32_t message,
                                                                        std::uintptr_t wparam, std::intptr_t lparam,
                                                                        std::chrono::milliseconds timeout,
                                                                        SendTimeoutFlags flags);

// The id of the process that owns the window; none once it is gone.
std::optional<std::int64_t> window_owner_process(WindowHandle window);

// SendMessageW: as send_message_timeout without a time-out; 0 when the window is gone.
std::intptr_t send_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

struct WindowMessage {
  WindowHandle window;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::uint64_t time = 0;  // the window clock's milliseconds when it was posted
  std::int32_t x = 0;      // the cursor then, in screen pixels
  std::int32_t y = 0;
};

// GetMessageW: runs the sends that arrive while it waits and answers the next other message;
// false for the quit (its code in wparam). A nested loop that takes the quit posts it again so the
// loop outside ends too.
bool get_message(WindowMessage& message);
// GetMessageW as it answers: 1 for a message, 0 for the quit, -1 with the last error set when the
// call fails (a test scripts that with FailingCall::GetMessage; nothing is taken then).
int get_message_result(WindowMessage& message);
// PeekMessageW: the same without waiting; false when nothing is there. remove: PM_REMOVE.
bool peek_message(WindowMessage& message, bool remove);
// GetMessageTime: the time of the last message the calling thread took out of its queue with
// get_message or peek_message (removing), 0 before any. Sent messages leave it alone: they are
// not taken out of the queue, their procedure just runs.
std::uint64_t message_time();
// TranslateMessage: a key press that types a character posts WM_CHAR after it.
bool translate_message(const WindowMessage& message);
// DispatchMessageW: the message's window procedure runs; 0 when the window is gone.
std::intptr_t dispatch_message(const WindowMessage& message);
// IsDialogMessageW for a key pressed in the window or inside it: Tab and Shift+Tab move the focus
// over its visible, enabled WS_TABSTOP children and theirs, in creation order, wrapping; Enter
// sends WM_COMMAND IDOK (unless a multi-line ES_WANTRETURN edit has the focus) and Esc WM_COMMAND
// IDCANCEL to it. The focused control is asked WM_GETDLGCODE (wparam the key, lparam the message)
// first: Enter is left to one answering DLGC_WANTALLKEYS (DLGC_WANTMESSAGE), Tab to one answering
// that or DLGC_WANTTAB, and the caller dispatches it there. True when the message was taken; the caller dispatches the others.
bool is_dialog_message(WindowHandle dialog, const WindowMessage& message);

// Asks the calling thread's message loop to return code once the messages queued before it have
// run.
void post_quit_message(int code);

// The calling thread's message loop: waits for messages and runs each at its window's procedure
// until a quit is asked for; returns the quit's code. Windows stay after it returns.
int run_message_loop();

// Runs every message queued for the calling thread's windows without waiting for more (a quit
// that was asked for stays for the loop). Returns how many messages it took. A program whose own
// loop handles some messages before dispatching them passes that step as taken_first: a message
// it answers true for is neither translated nor dispatched.
std::size_t process_queued_messages(const std::function<bool(const WindowMessage&)>& taken_first = {});

}  // namespace tavn
