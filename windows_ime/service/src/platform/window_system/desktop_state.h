// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop's state behind the window system's calls, shared by its parts and by nothing above:
// the window records, the per-thread queues and the classes. Lock order: the table's lock, then
// the desktop lock, then a queue's lock; no procedure, hook or sender's wait runs under any of them.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_image.h"
#include "platform/window_system/window_objects.h"

namespace tavn::window_system {

enum class SendState : std::uint8_t { Waiting, Running, Answered, Failed, Withdrawn };

// One sent message, or a task another thread runs on this one (a low-level hook call); shared by
// its sender and the receiving thread.
struct PendingSend {
  WindowHandle window;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::function<std::intptr_t()> task;  // set for a task, which names no window
  std::mutex mutex;
  std::condition_variable finished;
  SendState state = SendState::Waiting;
  std::intptr_t result = 0;
};

// The keys and buttons down and toggled, as GetKeyboardState gives them.
using KeyTable = std::array<std::uint8_t, 256>;

struct PostedMessage {
  WindowHandle window;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::uint64_t time = 0;
  WindowPoint point;
  // Of an input message: the key table when it was made, which becomes its thread's key state
  // when the thread takes it, as GetKeyState reads it.
  std::shared_ptr<const KeyTable> keys;
};

struct Timer {
  std::uint64_t interval = 0;
  std::uint64_t due = 0;
};

struct WindowRecord;

struct ThreadQueue {
  std::uint64_t thread = 0;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::shared_ptr<PendingSend>> sent;
  std::deque<PostedMessage> posted;
  bool owner_waiting = false;
  // The window clock when its thread last looked at the queue: a thread that leaves it alone for
  // kHungThreadMs while not waiting in it counts as hung.
  std::uint64_t last_looked_at = window_clock_now();
  std::optional<int> quit_code;
  bool closed = false;  // its thread has ended
  // Under the queue's lock: the windows whose update region is not empty, and the timers by
  // (window, id).
  std::set<std::uint64_t> needs_paint;
  std::map<std::pair<std::uint64_t, std::uintptr_t>, Timer> timers;
  // Only the owning thread reads or writes these.
  std::unordered_map<std::uint64_t, std::shared_ptr<WindowRecord>> own_windows;
};

struct Subclass {
  SubclassProc procedure;
  std::uintptr_t id = 0;
  std::uintptr_t ref_data = 0;
};

// The system's loop of a window dragged by its caption (hit HTCAPTION) or sized by one of its
// edges (HTLEFT .. HTBOTTOMRIGHT), the sizes kept within the track sizes WM_GETMINMAXINFO gave
// when it started.
struct MoveLoop {
  WindowPoint start_cursor;
  WindowRect start_rect;
  std::intptr_t hit = kHtCaption;
  WindowPoint min_track;
  WindowPoint max_track;
};

struct WindowRecord {
  WindowHandle handle;
  std::shared_ptr<ThreadQueue> queue;
  std::uint64_t thread = 0;

  // The owning thread's: the procedure chain.
  std::shared_ptr<const WindowProc> procedure;
  std::vector<std::shared_ptr<const Subclass>> subclasses;  // oldest first

  // Under the desktop lock.
  std::string class_name;
  std::uint32_t class_style = 0;
  std::string title;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::intptr_t user_data = 0;
  std::uintptr_t id = 0;
  std::uintptr_t instance = 0;
  // Its thread's when it was made; set before the window is published, never changed.
  std::optional<DpiAwarenessContext> dpi_awareness;
  WindowHandle parent;  // of a child
  WindowHandle owner;   // of a top-level window
  WindowRect rect;      // screen pixels; a child's from its parent's client origin
  // The client area within the window, from the window's top-left corner, as WM_NCCALCSIZE left it.
  WindowRect client;
  bool visible = false;
  bool enabled = true;
  bool destroyed = false;
  bool minimized = false;  // SW_MINIMIZE until SW_RESTORE or SW_SHOWNORMAL
  bool maximized = false;  // SW_MAXIMIZE until SW_RESTORE or SW_SHOWNORMAL; rect before it in restore_rect
  WindowRect restore_rect;
  // Of an owner: the window it owns that was active last (GetLastActivePopup).
  WindowHandle last_active_popup;
  // Made by create_window: its procedure hears only what is posted and sent to it.
  bool message_only = false;
  std::optional<WindowRegion> region;
  std::optional<WindowRect> update;  // the bounding box of what needs painting
  bool erase = false;
  WindowImage client_image;
  WindowImage presented;
  std::uint8_t alpha = 255;
  bool layered_presented = false;
  std::uint64_t frames = 0;
  // The owning thread's, as the procedure chain.
  std::optional<MoveLoop> moving;
  std::vector<WindowHandle> children;  // in z-order, top first
};

struct Desktop {
  std::shared_mutex table_mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<WindowRecord>> windows;
  std::atomic<std::uint64_t> last_handle{0};

  std::mutex mutex;  // the desktop lock
  std::unordered_map<std::string, WindowClass> classes;
  std::vector<WindowHandle> z_order;  // top-level windows, topmost first
  std::vector<std::weak_ptr<ThreadQueue>> queues;
};

// Never destroyed: threads may still post while the process exits.
Desktop& desktop();

// The calling thread's queue, made on first use; null when it never made one.
ThreadQueue& this_thread_queue();
std::shared_ptr<ThreadQueue> this_thread_queue_shared();
bool this_thread_has_queue();
std::uint64_t this_thread_id();

// A live window by handle; null when it is gone.
std::shared_ptr<WindowRecord> find_window(WindowHandle window);
// One of the calling thread's live windows; null for another thread's or a gone one.
std::shared_ptr<WindowRecord> own_window(WindowHandle window);

// Runs the window's procedure chain (subclasses newest first); the record stays alive meanwhile.
std::intptr_t call_window_chain(const std::shared_ptr<WindowRecord>& record, std::uint32_t message,
                                std::uintptr_t wparam, std::intptr_t lparam);
// A sent message: the chain with the thread's WH_CALLWNDPROC and WH_CALLWNDPROCRET hooks around it.
std::intptr_t deliver_sent(const std::shared_ptr<WindowRecord>& record, std::uint32_t message,
                           std::uintptr_t wparam, std::intptr_t lparam);

// Wakes the queue's thread if it waits.
void wake_queue(ThreadQueue& queue);
// Wakes every thread waiting in its message loop and every sender waiting on the window clock.
void wake_every_queue();

// Runs task on the thread whose queue it is (directly when that is the calling thread); none when
// the thread has gone or did not take it within the time-out.
std::optional<std::intptr_t> run_on_thread(const std::shared_ptr<ThreadQueue>& queue,
                                           std::function<std::intptr_t()> task,
                                           std::chrono::milliseconds timeout);

// Posts an input message with the time, cursor position and key table of now (or the key table
// given). next puts it before everything queued, as the characters TranslateMessage makes come
// straight after their key.
bool post_stamped(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                  std::shared_ptr<const KeyTable> keys = nullptr, bool next = false);
std::shared_ptr<const KeyTable> key_table_now();
// The key state of the calling thread: that of the last input message it took.
void take_thread_key_table(const std::shared_ptr<const KeyTable>& keys);
std::shared_ptr<const KeyTable> thread_key_table();

// What was queued for a window that goes: taken out under the table's exclusive lock, the sends
// failed once the locks are released.
std::vector<std::shared_ptr<PendingSend>> take_queued_for_window(ThreadQueue& queue, WindowHandle window);
void fail_sends(const std::vector<std::shared_ptr<PendingSend>>& sends);

// The thread's WH_GETMESSAGE hooks over a message get_message or peek_message hands out.
void run_get_message_hooks(WindowMessage& message, bool removed);
// Whether a WM_TIMER taken from the queue still has its timer (KillTimer drops it).
bool timer_is_set(WindowHandle window, std::uintptr_t id);
// The move loop of a window dragged by its caption takes the mouse messages meant for it.
bool take_by_move_loop(const std::shared_ptr<WindowRecord>& record, const WindowMessage& message);
// hit: HTCAPTION moves the window, an edge's code sizes it.
void start_move_loop(const std::shared_ptr<WindowRecord>& record, std::intptr_t hit = kHtCaption);
void end_move_loop(const std::shared_ptr<WindowRecord>& record);

// The window under a screen point as mouse input finds it, with its hit-test answer.
struct PointHit {
  WindowHandle window;
  std::intptr_t hit = 0;
};
std::optional<PointHit> hit_test_point(WindowPoint point);
WindowRect screen_rect_of(const WindowRecord& record);
// The client area in screen pixels.
WindowRect client_screen_rect(const WindowRecord& record);
// The client area's size as a rectangle from (0, 0); the caller holds the desktop lock.
WindowRect client_size_locked(const WindowRecord& record);
// Sends WM_NCCALCSIZE (wparam 0 at creation, else 1 with the rectangles before) and keeps the
// client rectangle the procedure leaves, held within the window.
void recalc_client_area(const std::shared_ptr<WindowRecord>& record, bool at_creation, WindowRect window_before,
                        WindowRect client_before);
std::uint32_t window_class_style(WindowHandle window);

// Parts that keep state per window forget it when the window goes.
void forget_timers_of(ThreadQueue& queue, WindowHandle window);
void forget_input_state_of(WindowHandle window);

}  // namespace tavn::window_system
