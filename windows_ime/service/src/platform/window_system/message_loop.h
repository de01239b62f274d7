#pragma once
// Windows and their messages, headless: the stand-in for the Win32 window, its thread's message
// queue, PostMessageW, SendMessageTimeoutW (SMTO_BLOCK | SMTO_ERRORONEXIT), GetMessageW /
// DispatchMessageW and GetWindowThreadProcessId.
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
// or gone (nothing is queued).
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

// The id of the process that owns the window; none once it is gone.
std::optional<std::int64_t> window_owner_process(WindowHandle window);

// Asks the calling thread's message loop to return code once the messages queued before it have
// run.
void post_quit_message(int code);

// The calling thread's message loop: waits for messages and runs each at its window's procedure
// until a quit is asked for; returns the quit's code. Windows stay after it returns.
int run_message_loop();

// Runs every message queued for the calling thread's windows without waiting for more (a quit
// that was asked for stays for the loop). Returns how many procedures it ran.
std::size_t process_queued_messages();

}  // namespace tavn
