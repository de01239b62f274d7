// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_objects.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/desktop_state.h"
#include "platform/window_system/dpi_awareness.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_frame.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace window_system {
namespace {

// Where def_subclass_proc stands: the window whose chain runs and the subclass now running.
struct SubclassFrame {
  // Shared ownership keeps the record alive for as long as its chain runs, even when one of the
  // procedures destroys the window.
  std::shared_ptr<WindowRecord> record;
  std::vector<std::shared_ptr<const Subclass>> chain;  // oldest first, as it was when the message came
  // Index into chain of the subclass now running. It starts at the last entry, the newest, and
  // counts down; 0 is the oldest, after which comes the window's own procedure.
  std::size_t running = 0;
};
// A stack, because a procedure may send a message to another window, or to its own, before it
// returns: the innermost call is at the back. Being per thread, it needs no lock.
thread_local std::vector<SubclassFrame> subclass_frames;

// Takes the innermost frame off when the scope ends, also when a procedure throws. It must be
// declared right after the push it answers for, or it would pop a caller's frame.
class FramePop {
 public:
  FramePop() = default;
  FramePop(const FramePop&) = delete;
  FramePop& operator=(const FramePop&) = delete;
  ~FramePop() { subclass_frames.pop_back(); }
};

// The end of a window's chain: the procedure stored in the record, or def_window_proc when the
// class brought none.
std::intptr_t call_own_procedure(const std::shared_ptr<WindowRecord>& record, std::uint32_t message,
                                 std::uintptr_t wparam, std::intptr_t lparam) {
  // The local copy keeps the callable alive while it runs: set_window_procedure may replace the
  // record's pointer from inside this very call.
  const std::shared_ptr<const WindowProc> procedure = record->procedure;
  if (procedure && *procedure) return (*procedure)(record->handle, message, wparam, lparam);
  return def_window_proc(record->handle, message, wparam, lparam);
}

std::intptr_t call_subclass(SubclassFrame& frame, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  // This refers to the Subclass the chain's shared pointer holds, not to memory inside the frame,
  // so it stays good when a nested call pushes a frame and the vector moves its elements.
  const Subclass& subclass = *frame.chain[frame.running];
  return subclass.procedure(frame.record->handle, message, wparam, lparam, subclass.id, subclass.ref_data);
}

// The caller holds the desktop locks, as both z_order and the window table are read here. With
// z_order T1, T2, A, B, where the T windows are topmost, a normal window N gives T1, T2, N, A, B
// and a topmost one goes in front of T1.
void insert_top_level(Desktop& d, WindowHandle window, bool topmost) {
  // The topmost band comes first; a new window goes to the top of its band.
  auto at = d.z_order.begin();
  if (!topmost) {
    at = std::find_if(d.z_order.begin(), d.z_order.end(), [&](WindowHandle w) {
      const auto found = d.windows.find(w.value);
      // A handle with no record counts as not topmost, so the search ends there.
      return found == d.windows.end() || (found->second->ex_style & kWsExTopmost) == 0;
    });
  }
  d.z_order.insert(at, window);
}

// Declared ahead because destroying a window and destroying what hangs from it call each other,
// down the whole tree.
void destroy_record(const std::shared_ptr<WindowRecord>& record);

// Both lists are gathered first and destroyed afterwards: destroy_record runs window procedures,
// takes the desktop lock itself, and through remove_record erases from the very containers walked
// here.
void destroy_owned_and_children(const std::shared_ptr<WindowRecord>& record) {
  std::vector<std::shared_ptr<WindowRecord>> owned;
  std::vector<std::shared_ptr<WindowRecord>> children;
  {
    Desktop& d = desktop();
    std::lock_guard lock(d.mutex);
    for (const WindowHandle child : record->children) {
      if (auto found = own_window(child)) children.push_back(std::move(found));
    }
  }
  // Owned windows have no list of their own, so they are found by scanning this thread's windows
  // for a matching owner.
  for (const auto& [handle, other] : this_thread_queue().own_windows) {
    std::lock_guard lock(desktop().mutex);
    if (other->owner == record->handle && !other->destroyed) owned.push_back(other);
  }
  // Owned windows go before children. A procedure called here may already have destroyed a later
  // entry; the shared pointer keeps that record valid and its destroyed flag makes the second call
  // do nothing.
  for (const auto& window : owned) destroy_record(window);
  for (const auto& window : children) destroy_record(window);
}

// Takes the window out of the table, the z-order, its parent's child list, the thread's queue and
// the input state. It runs after the last message, since until then procedures may still ask about
// the handle.
void remove_record(const std::shared_ptr<WindowRecord>& record) {
  Desktop& d = desktop();
  ThreadQueue& queue = this_thread_queue();
  std::vector<std::shared_ptr<PendingSend>> failed;
  {
    // The table lock comes before the desktop lock, as in create_window_ex and unregister_class;
    // taking them the other way round could deadlock against those.
    std::unique_lock table_lock(d.table_mutex);
    d.windows.erase(record->handle.value);
    std::lock_guard desktop_lock(d.mutex);
    std::erase(d.z_order, record->handle);
    // A top-level window, or a child whose parent has already left the table, has no list to be
    // erased from.
    if (const auto parent = d.windows.find(record->parent.value); parent != d.windows.end()) {
      std::erase(parent->second->children, record->handle);
    }
    // The sends still waiting for this window are collected under the locks and failed once both
    // are released.
    failed = take_queued_for_window(queue, record->handle);
  }
  fail_sends(failed);
  forget_input_state_of(record->handle);
  // A procedure that destroys its own window keeps running on the record its caller holds.
  queue.own_windows.erase(record->handle.value);
}

// Destroys one window and, through destroy_owned_and_children, everything below it. The flag is
// set under the lock before any message goes out, so a procedure that calls destroy_window again
// from WM_DESTROY gets false instead of starting over.
void destroy_record(const std::shared_ptr<WindowRecord>& record) {
  {
    std::lock_guard lock(desktop().mutex);
    if (record->destroyed) return;
    record->destroyed = true;
  }
  // Win32's order: WM_DESTROY to the window, then its owned windows and children go (each with
  // its own WM_DESTROY and WM_NCDESTROY), and WM_NCDESTROY to the window last.
  if (!record->message_only) (void)deliver_sent(record, kWmDestroy, 0, 0);
  // The window is still in the table here, so the procedures of its children can still reach their
  // parent while they are torn down.
  destroy_owned_and_children(record);
  if (!record->message_only) (void)deliver_sent(record, kWmNcDestroy, 0, 0);
  remove_record(record);
}

}  // namespace

// Gives a message to the newest subclass. Older ones, and at the end the window's own procedure,
// run when a subclass passes the message on with def_subclass_proc; one that does not ends the
// message there.
std::intptr_t call_window_chain(const std::shared_ptr<WindowRecord>& record, std::uint32_t message,
                                std::uintptr_t wparam, std::intptr_t lparam) {
  if (record->subclasses.empty()) return call_own_procedure(record, message, wparam, lparam);
  // The frame gets a copy of the chain, so a subclass added, replaced or removed while this
  // message is handled counts from the next message on. With three subclasses running starts at 2.
  subclass_frames.push_back(SubclassFrame{record, record->subclasses, record->subclasses.size() - 1});
  const FramePop pop;
  return call_subclass(subclass_frames.back(), message, wparam, lparam);
}

// Answers the style copied into the record when the window was created, or 0 for an unknown
// window.
std::uint32_t window_class_style(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return 0;
  std::lock_guard lock(desktop().mutex);
  return record->class_style;
}

}  // namespace window_system

using namespace window_system;

// Fails for an empty name and for one already registered; the first registration stays untouched.
bool register_class(WindowClass window_class) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mutex);
  if (window_class.name.empty() || d.classes.contains(window_class.name)) return false;
  // A class given just a plain function gets it wrapped as its procedure, so window creation has
  // one field to look at. The plain pointer is kept for class_procedure_address.
  if (!window_class.procedure && window_class.plain_procedure != nullptr) {
    window_class.procedure = window_class.plain_procedure;
  }
  // The name is copied out first because window_class is moved from in the same emplace call that
  // needs the name as key.
  std::string name = window_class.name;
  d.classes.emplace(std::move(name), std::move(window_class));
  return true;
}

// Refuses while any window in the table still has this class. Both locks stay held from the scan
// to the erase, so no window can enter the table in between.
bool unregister_class(std::string_view name) {
  Desktop& d = desktop();
  std::shared_lock table_lock(d.table_mutex);
  std::lock_guard lock(d.mutex);
  const auto found = d.classes.find(std::string(name));
  if (found == d.classes.end()) return false;
  for (const auto& [handle, record] : d.windows) {
    if (record->class_name == name) return false;
  }
  d.classes.erase(found);
  return true;
}

// Answers the plain function the class was registered with, whatever set_window_procedure has
// since put on the window; null when the class has no plain function or is no longer registered.
const void* class_procedure_address(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return nullptr;
  Desktop& d = desktop();
  std::lock_guard lock(d.mutex);
  const auto found = d.classes.find(record->class_name);
  if (found == d.classes.end()) return nullptr;
  return reinterpret_cast<const void*>(found->second.plain_procedure);
}

std::optional<CursorHandle> class_cursor(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  Desktop& d = desktop();
  std::lock_guard lock(d.mutex);
  const auto found = d.classes.find(record->class_name);
  if (found == d.classes.end()) return std::nullopt;
  return found->second.cursor;
}

// Builds the record privately, publishes it, then sends the creation messages: WM_NCCREATE, the
// client area calculation, WM_CREATE, WM_SIZE, WM_MOVE, and last the showing. Each of these may
// run code that destroys the window, which is why is_window is asked again and again and why a
// window that did not survive gives no handle.
std::optional<WindowHandle> create_window_ex(const CreateWindowParams& params) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::CreateWindow)) {
    set_last_error(*failure);
    return std::nullopt;
  }
  Desktop& d = desktop();
  auto record = std::make_shared<WindowRecord>();
  {
    std::lock_guard lock(d.mutex);
    const auto found = d.classes.find(params.class_name);
    if (found == d.classes.end()) {
      set_last_error(kErrorCannotFindWndClass);
      return std::nullopt;
    }
    // The record owns its copy of the procedure, so replacing it on one window leaves the class
    // and its other windows alone. Without one the pointer stays null and call_own_procedure falls
    // back to the default.
    if (found->second.procedure) record->procedure = std::make_shared<const WindowProc>(found->second.procedure);
    record->class_style = found->second.style;
  }
  // A window under kHwndMessage gets no parent, owner or z-order place and is not shown, but
  // unlike one from create_window it does get the creation messages.
  const bool message_only = params.parent == kHwndMessage;
  const bool child = !message_only && (params.style & kWsChild) != 0;
  if (child && !find_window(params.parent)) return std::nullopt;
  // fetch_add answers the value before the addition, hence the + 1: with 41 stored, this window
  // becomes 42. Relaxed order is enough because two threads need different numbers, nothing more.
  record->handle = WindowHandle{d.last_handle.fetch_add(1, std::memory_order_relaxed) + 1};
  record->queue = this_thread_queue_shared();
  record->thread = this_thread_id();
  record->dpi_awareness = thread_dpi_awareness_context();
  record->class_name = params.class_name;
  record->title = params.title;
  // Visibility is kept in record->visible, not in the style bits; get_window_long puts the bit
  // back. The caller's wish to be visible is acted on at the end, through show_window.
  record->style = params.style & ~kWsVisible;
  record->ex_style = params.ex_style;
  // The parameter is shared between a menu and a child id, so for a window that is no child it is
  // not taken as an id.
  record->id = child ? params.menu_or_id : 0;
  record->instance = params.instance;
  // The same parameter means two things: for a child it is the window it lies in, for any other
  // the owner, whose destruction takes this window along.
  if (!message_only) (child ? record->parent : record->owner) = params.parent;
  // A position left to the system puts the window at the screen's origin, as Win32 does for a
  // popup; y goes with x then.
  const bool default_place = params.x == kCwUseDefault;
  const std::int32_t x = default_place ? 0 : params.x;
  const std::int32_t y = default_place ? 0 : params.y;
  // A negative size counts as 0: x 10 with width -5 gives left 10 and right 10, not a rectangle
  // turned inside out.
  record->rect = WindowRect{x, y, x + std::max(params.width, 0), y + std::max(params.height, 0)};
  // The whole window counts as client area until recalc_client_area has asked the procedure about
  // the frame.
  record->client = WindowRect{0, 0, record->rect.width(), record->rect.height()};
  record->enabled = (params.style & kWsDisabled) == 0;
  // Registered with the thread and in the table before the first message, so a procedure can use
  // its handle from WM_NCCREATE on.
  this_thread_queue().own_windows.emplace(record->handle.value, record);
  {
    std::unique_lock table_lock(d.table_mutex);
    d.windows.emplace(record->handle.value, record);
    std::lock_guard lock(d.mutex);
    if (child) {
      const auto parent = d.windows.find(params.parent.value);
      // The parent was checked before, but without holding the lock until now, so it is looked up
      // again. The list is kept top first, so the new child goes to the front, above its siblings.
      if (parent != d.windows.end()) parent->second->children.insert(parent->second->children.begin(), record->handle);
    } else if (!message_only) {
      insert_top_level(d, record->handle, (params.ex_style & kWsExTopmost) != 0);
    }
  }
  // Carries the values as the caller gave them, including a default position and the visible bit.
  // It lives on this stack frame, so a procedure must not keep the pointer after the message.
  CreateStruct create{params.create_param, params.parent, params.x, params.y, params.width, params.height,
                      params.style, params.ex_style, params.class_name, params.title};
  const auto create_lparam = reinterpret_cast<std::intptr_t>(&create);
  const WindowHandle window = record->handle;
  // A 0 answer to WM_NCCREATE refuses the window. If the procedure has destroyed it instead, the
  // destroy_window below finds nothing left to do and returns false.
  if (deliver_sent(record, kWmNcCreate, 0, create_lparam) == 0 || !is_window(window)) {
    (void)destroy_window(window);
    return std::nullopt;
  }
  // Done before WM_CREATE, so a procedure that lays out its children there already sees the client
  // size without the frame.
  if (!message_only) recalc_client_area(record, true, record->rect, WindowRect{0, 0, record->rect.width(), record->rect.height()});
  // Tested in this order because the client calculation may have ended the window, WM_CREATE may
  // refuse it with -1, and the procedure may destroy it yet answer something else.
  if (!is_window(window) || deliver_sent(record, kWmCreate, 0, create_lparam) == -1 || !is_window(window)) {
    (void)destroy_window(window);
    return std::nullopt;
  }
  WindowRect client;
  {
    std::lock_guard lock(d.mutex);
    // Read under the lock, sent after it is released: the procedure may call functions such as
    // get_window_long that take the same lock.
    client = client_size_locked(*record);
  }
  (void)deliver_sent(record, kWmSize, kSizeRestored, make_point_lparam(client.width(), client.height()));
  (void)deliver_sent(record, kWmMove, 0, make_point_lparam(record->rect.left, record->rect.top));
  if (!message_only && (params.style & kWsVisible) != 0 && is_window(window)) (void)show_window(window, child ? kSwShowNa : kSwShow);
  // WM_SIZE, WM_MOVE or the showing may have destroyed the window too. The journal line below is
  // thus written just for windows that were really handed out.
  if (!is_window(window)) return std::nullopt;
  journal_call("CreateWindowEx " + params.class_name);
  return window;
}

WindowHandle create_window(WindowProcedure procedure) {
  // The message-only form the service's own threads use: no class, no creation messages.
  Desktop& d = desktop();
  auto record = std::make_shared<WindowRecord>();
  record->handle = WindowHandle{d.last_handle.fetch_add(1, std::memory_order_relaxed) + 1};
  record->queue = this_thread_queue_shared();
  record->thread = this_thread_id();
  record->dpi_awareness = thread_dpi_awareness_context();
  record->message_only = true;
  // The caller's procedure takes no window handle, so the wrapper drops it and the record can be
  // driven like any other.
  record->procedure = std::make_shared<const WindowProc>(
      [procedure = std::move(procedure)](WindowHandle, std::uint32_t message, std::uintptr_t wparam,
                                         std::intptr_t lparam) { return procedure(message, wparam, lparam); });
  this_thread_queue().own_windows.emplace(record->handle.value, record);
  std::unique_lock table_lock(d.table_mutex);
  d.windows.emplace(record->handle.value, record);
  std::lock_guard lock(d.mutex);
  insert_top_level(d, record->handle, false);
  return record->handle;
}

// Works for windows own_window finds, and fails for one whose destruction has already begun.
bool destroy_window(WindowHandle window) {
  const auto record = own_window(window);
  if (!record) return false;
  {
    std::lock_guard lock(desktop().mutex);
    if (record->destroyed) return false;
  }
  // Written for the window the caller named; owned windows and children go straight through
  // destroy_record and add no line.
  journal_call("DestroyWindow " + record->class_name);
  destroy_record(record);
  return true;
}

namespace {

// Counts what reached def_window_proc, by window and message, under a mutex of its own. Nothing
// erases entries, so the counts can still be read after the window is gone.
struct DefaultProcedureRecord {
  std::mutex mutex;
  std::map<std::pair<std::uint64_t, std::uint32_t>, std::uint64_t> calls;
  std::map<std::uint64_t, std::uint64_t> caption_paints;
};

DefaultProcedureRecord& default_procedure_record() {
  static DefaultProcedureRecord record;
  return record;
}

// Whether the default handling of this message would draw the system's caption: the window must be
// visible, have a full caption, and not be composed by DWM.
bool draws_system_caption(WindowHandle window, std::uint32_t message) {
  if (message != kWmSetText && message != kWmSetIcon && message != 0x00AE && message != 0x00AF) return false;
  const auto style = static_cast<std::uint32_t>(get_window_long(window, WindowLong::Style));
  // kWsCaption is made of more than one bit, so all of them are compared; a window with just a
  // border has one of them and does not count.
  if ((style & kWsVisible) == 0 || (style & kWsCaption) != kWsCaption) return false;
  return !dwm_composes();
}

void note_default_procedure(WindowHandle window, std::uint32_t message) {
  // Worked out before the record's mutex is taken, because it takes the desktop lock; that way the
  // two are not held together.
  const bool caption = draws_system_caption(window, message);
  DefaultProcedureRecord& record = default_procedure_record();
  const std::lock_guard lock(record.mutex);
  ++record.calls[{window.value, message}];
  if (caption) ++record.caption_paints[window.value];
}

}  // namespace

std::uint64_t default_procedure_calls(WindowHandle window, std::uint32_t message) {
  DefaultProcedureRecord& record = default_procedure_record();
  const std::lock_guard lock(record.mutex);
  // Searched with find rather than the index operator, so asking about a message that never came
  // adds no empty entry.
  const auto found = record.calls.find({window.value, message});
  return found == record.calls.end() ? 0 : found->second;
}

std::uint64_t system_caption_paints(WindowHandle window) {
  DefaultProcedureRecord& record = default_procedure_record();
  const std::lock_guard lock(record.mutex);
  const auto found = record.caption_paints.find(window.value);
  return found == record.caption_paints.end() ? 0 : found->second;
}

// What a window does with a message its procedure leaves alone. Every call is counted first, and
// messages without a case answer 0. Several cases send further messages, so the window's own
// procedure may run again before this returns.
std::intptr_t def_window_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  note_default_procedure(window, message);
  switch (message) {
    case kWmNcCreate:
      // Anything but 0 lets create_window_ex go on, so a procedure that passes WM_NCCREATE here is
      // created normally.
      return 1;
    case kWmNcHitTest:
      return default_nc_hit_test(window, {lparam_x(lparam), lparam_y(lparam)});
    case kWmNcCalcSize:
      return default_nc_calc_size(window, lparam);
    case kWmSysCommand:
      return default_sys_command(window, wparam, lparam);
    case kWmSysChar:
      // Alt+Space asks for the window menu.
      if (wparam == ' ') (void)send_message(window, kWmSysCommand, kScKeyMenu, ' ');
      return 0;
    // A procedure that wants to ask the user first, or just hide, must keep WM_CLOSE from getting
    // here.
    case kWmClose:
      (void)destroy_window(window);
      return 0;
    case kWmMouseActivate:
      return (get_window_long(window, WindowLong::ExStyle) & kWsExNoActivate) != 0 ? kMaNoActivate : kMaActivate;
    case kWmNcLButtonDown: {
      const auto hit = static_cast<std::intptr_t>(wparam);
      // The eight edge and corner hit codes lie in one run from kHtLeft to kHtBottomRight, so a
      // range test covers them.
      const bool edge = hit >= kHtLeft && hit <= kHtBottomRight;
      // A maximised window keeps its size until it is restored.
      if (hit == kHtCaption || (edge && !is_zoomed(window))) {
        // Returns at once: the loop is a state in the record, and later mouse messages drive it
        // through take_by_move_loop.
        if (const auto record = own_window(window)) start_move_loop(record, hit);
      }
      return 0;
    }
    case kWmWindowPosChanged: {
      // As Win32's: the move and size messages come from here, so a procedure that keeps
      // WM_WINDOWPOSCHANGED to itself gets neither.
      const auto* pos = reinterpret_cast<const WindowPos*>(lparam);
      if (pos == nullptr) return 0;
      if ((pos->flags & kSwpNoMove) == 0) (void)send_message(window, kWmMove, 0, make_point_lparam(pos->x, pos->y));
      // A changed frame gives WM_SIZE even with kSwpNoSize set, since the client area may differ
      // while the outer size stays.
      if ((pos->flags & kSwpNoSize) == 0 || (pos->flags & kSwpFrameChanged) != 0) {
        // WM_SIZE tells the client area's size, which the frame may change on its own.
        const auto client = get_client_rect(window).value_or(WindowRect{0, 0, pos->width, pos->height});
        (void)send_message(window, kWmSize, is_zoomed(window) ? kSizeMaximized : kSizeRestored,
                           make_point_lparam(client.width(), client.height()));
      }
      return 0;
    }
    case kWmCancelMode:
      // Does nothing when no move or size is under way, as end_move_loop checks for that itself.
      if (const auto record = own_window(window)) end_move_loop(record);
      return 0;
    case kWmSetText: {
      const auto record = own_window(window);
      if (!record) return 0;
      const char* text = reinterpret_cast<const char*>(lparam);
      std::lock_guard lock(desktop().mutex);
      // The text is copied into the record, so the sender's buffer may go once the message
      // returns; a null pointer clears the title.
      record->title = text != nullptr ? text : "";
      return 1;
    }
    case kWmGetTextLength:
      return static_cast<std::intptr_t>(window_text(window).size());
    case kWmGetText: {
      char* buffer = reinterpret_cast<char*>(lparam);
      // Must come before the subtraction below: wparam is unsigned, and 0 - 1 would wrap to a huge
      // length.
      if (buffer == nullptr || wparam == 0) return 0;
      const std::string text = window_text(window);
      // One place is kept for the terminator, which the answer does not count. "Settings" into a
      // buffer of 5 copies 4 characters, "Sett", writes the zero after them and returns 4.
      const std::size_t n = std::min<std::size_t>(text.size(), wparam - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      return static_cast<std::intptr_t>(n);
    }
    case kWmPaint: {
      // Validates, so the window is not asked to paint again.
      const PaintStruct paint = begin_paint(window);
      end_paint(window, paint);
      return 0;
    }
    default:
      return 0;
  }
}

// Calls a procedure kept from set_window_procedure, so a replacement can pass on what it does not
// handle.
std::intptr_t call_window_proc(const WindowProc& procedure, WindowHandle window, std::uint32_t message,
                               std::uintptr_t wparam, std::intptr_t lparam) {
  if (!procedure) return def_window_proc(window, message, wparam, lparam);
  return procedure(window, message, wparam, lparam);
}

// Swaps the window's own procedure; subclasses stay in front of it. A call already inside the old
// one is not disturbed, since call_own_procedure holds its own reference.
std::optional<WindowProc> set_window_procedure(WindowHandle window, WindowProc procedure) {
  const auto record = own_window(window);
  if (!record) return std::nullopt;
  std::shared_ptr<const WindowProc> previous = std::exchange(
      record->procedure, std::make_shared<const WindowProc>(std::move(procedure)));
  // The window had none and used the default handling, so the caller gets a callable that does
  // just that and can pass messages on without a test for empty.
  if (!previous || !*previous) {
    return WindowProc([](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
      return def_window_proc(w, m, wp, lp);
    });
  }
  return *previous;
}

// An unknown window answers 0, which a caller cannot tell from a stored 0.
std::intptr_t get_window_long(WindowHandle window, WindowLong which) {
  const auto record = find_window(window);
  if (!record) return 0;
  std::lock_guard lock(desktop().mutex);
  switch (which) {
    case WindowLong::UserData:
      return record->user_data;
    case WindowLong::Style:
      // The visible and disabled bits are joined in from the record's flags, so the answer follows
      // the window's present state rather than the style it was created with.
      return static_cast<std::intptr_t>(record->style | (record->visible ? kWsVisible : 0U) |
                                        (record->enabled ? 0U : kWsDisabled));
    case WindowLong::ExStyle:
      return static_cast<std::intptr_t>(record->ex_style);
    case WindowLong::Id:
      return static_cast<std::intptr_t>(record->id);
    case WindowLong::HwndParent:
      // The parent for a child, the owner for a window without one.
      return static_cast<std::intptr_t>((record->parent.value != 0 ? record->parent : record->owner).value);
    case WindowLong::Instance:
      return static_cast<std::intptr_t>(record->instance);
  }
  return 0;
}

// Answers the value before the change, or 0 for an unknown window.
std::intptr_t set_window_long(WindowHandle window, WindowLong which, std::intptr_t value) {
  const auto record = find_window(window);
  if (!record) return 0;
  std::lock_guard lock(desktop().mutex);
  // Keeps the low 32 bits, so a style that was sign-extended on its way through intptr_t comes out
  // as it went in.
  const auto as_u32 = [](std::intptr_t v) { return static_cast<std::uint32_t>(static_cast<std::uintptr_t>(v)); };
  switch (which) {
    case WindowLong::UserData:
      return std::exchange(record->user_data, value);
    case WindowLong::Style: {
      const std::intptr_t previous = static_cast<std::intptr_t>(record->style | (record->visible ? kWsVisible : 0U) |
                                                                (record->enabled ? 0U : kWsDisabled));
      // Both state bits are stripped, as their truth lies in record->visible and record->enabled;
      // the disabled bit of value changes nothing here.
      record->style = as_u32(value) & ~(kWsVisible | kWsDisabled);
      // As on Windows, the bit itself is the visibility: clearing it hides the window at once,
      // without WM_SHOWWINDOW or a repaint, which is how a procedure keeps the default one from
      // drawing over it.
      record->visible = (as_u32(value) & kWsVisible) != 0;
      return previous;
    }
    case WindowLong::ExStyle:
      return static_cast<std::intptr_t>(std::exchange(record->ex_style, as_u32(value)));
    case WindowLong::Id:
      return static_cast<std::intptr_t>(std::exchange(record->id, static_cast<std::uintptr_t>(value)));
    case WindowLong::HwndParent: {
      const WindowHandle previous = record->owner;
      // Changes the owner link alone; the parent link and the child lists stay as they are.
      record->owner = WindowHandle{static_cast<std::uint64_t>(value)};
      return static_cast<std::intptr_t>(previous.value);
    }
    case WindowLong::Instance:
      return static_cast<std::intptr_t>(std::exchange(record->instance, static_cast<std::uintptr_t>(value)));
  }
  return 0;
}

// The id alone names a subclass. Setting a known id replaces procedure and ref_data at the same
// place in the chain; a new id goes to the end and so runs first.
bool set_window_subclass(WindowHandle window, SubclassProc procedure, std::uintptr_t id, std::uintptr_t ref_data) {
  const auto record = own_window(window);
  if (!record || !procedure) return false;
  // A fresh object rather than a change to the old one, because a running frame may still hold and
  // be executing the old one.
  auto subclass = std::make_shared<const Subclass>(Subclass{std::move(procedure), id, ref_data});
  auto& chain = record->subclasses;
  const auto same = std::find_if(chain.begin(), chain.end(), [&](const auto& s) { return s->id == id; });
  if (same != chain.end()) {
    *same = std::move(subclass);
  } else {
    chain.push_back(std::move(subclass));
  }
  return true;
}

// Passes the message one step down the chain. With three subclasses the calls go from running 2 to
// 1, then 0, then the window's own procedure, and from there to def_window_proc.
std::intptr_t def_subclass_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  // Called with no chain running, or for another window than the innermost one: there is no step
  // to continue from, so that window's chain starts from its newest subclass.
  if (subclass_frames.empty() || subclass_frames.back().record->handle != window) {
    const auto record = own_window(window);
    return record ? call_window_chain(record, message, wparam, lparam) : 0;
  }
  SubclassFrame& frame = subclass_frames.back();
  // Called from the window's own procedure rather than a subclass: nothing older to run.
  if (frame.chain.empty()) return def_window_proc(window, message, wparam, lparam);
  if (frame.running == 0) {
    // Past the oldest subclass: the window's own procedure, outside any subclass.
    SubclassFrame below{frame.record, {}, 0};
    // Taken before the push below: push_back may move the frames, and the reference named frame
    // would no longer be valid.
    const std::shared_ptr<WindowRecord> record = frame.record;
    const std::size_t was = frame.running;
    // The empty chain marks that the own procedure is running, so a def_subclass_proc called from
    // there goes to the default handling instead of round again.
    subclass_frames.push_back(std::move(below));
    std::intptr_t result = 0;
    {
      // The inner scope pops the marker frame before the line after it writes to back(), which
      // must be the subclass's frame again.
      const FramePop pop;
      result = call_own_procedure(record, message, wparam, lparam);
    }
    subclass_frames.back().running = was;
    return result;
  }
  const std::size_t was = frame.running;
  --frame.running;
  const std::intptr_t result = call_subclass(frame, message, wparam, lparam);
  // Put back through back(), as nested calls may have moved the frame. Restoring it lets a
  // subclass call def_subclass_proc twice in one message and reach the same next procedure both
  // times.
  subclass_frames.back().running = was;
  return result;
}

// A subclass may remove itself while it runs: the frame's copy of the chain keeps it alive until
// the message is done. False when no subclass has the id.
bool remove_window_subclass(WindowHandle window, std::uintptr_t id) {
  const auto record = own_window(window);
  if (!record) return false;
  return std::erase_if(record->subclasses, [&](const auto& s) { return s->id == id; }) > 0;
}

bool is_window(WindowHandle window) { return window.value != 0 && find_window(window) != nullptr; }

// Falls back to the owner, so an owned popup has an answer here although get_root counts it as its
// own root.
std::optional<WindowHandle> get_parent(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  std::lock_guard lock(desktop().mutex);
  const WindowHandle parent = record->parent.value != 0 ? record->parent : record->owner;
  if (parent.value == 0) return std::nullopt;
  return parent;
}

// Climbs parent links, not owner links, to the window that has no parent. The lock is taken anew
// for each step, so a parent may vanish on the way; the last window found is then the answer.
std::optional<WindowHandle> get_root(WindowHandle window) {
  auto record = find_window(window);
  if (!record) return std::nullopt;
  for (;;) {
    WindowHandle parent;
    {
      std::lock_guard lock(desktop().mutex);
      parent = record->parent;
    }
    if (parent.value == 0) return record->handle;
    auto next = find_window(parent);
    if (!next) return record->handle;
    record = std::move(next);
  }
}

// True at any depth, but not for the window itself. With C in B and B in A, asking for A and C
// goes up from C to B, then from B to A, and matches.
bool is_child(WindowHandle parent, WindowHandle window) {
  if (parent.value == 0) return false;
  auto record = find_window(window);
  while (record) {
    WindowHandle up;
    {
      std::lock_guard lock(desktop().mutex);
      up = record->parent;
    }
    if (up.value == 0) return false;
    if (up == parent) return true;
    record = find_window(up);
  }
  return false;
}

// Looks at direct children, top of the z-order first, so of two with the same id the upper one is
// found.
std::optional<WindowHandle> dialog_item(WindowHandle dialog, std::uintptr_t id) {
  for (const WindowHandle child : child_windows(dialog)) {
    if (static_cast<std::uintptr_t>(get_window_long(child, WindowLong::Id)) == id) return child;
  }
  return std::nullopt;
}

std::vector<WindowHandle> child_windows(WindowHandle parent) {
  const auto record = find_window(parent);
  if (!record) return {};
  std::lock_guard lock(desktop().mutex);
  // A copy, so callers can walk it without the lock while windows come and go; a handle in it may
  // be stale by the time it is used.
  return record->children;
}

std::string window_class_name(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return {};
  std::lock_guard lock(desktop().mutex);
  return record->class_name;
}

// Reads the stored title directly; no WM_GETTEXT is sent, so a procedure that answers that message
// itself is not asked.
std::string window_text(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return {};
  std::lock_guard lock(desktop().mutex);
  return record->title;
}

std::optional<WindowThreadProcess> window_thread_process(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  // The windows all live in this process, so its own id is the answer for each of them.
  return WindowThreadProcess{record->thread, static_cast<std::int64_t>(getpid())};
}

std::uint64_t current_window_thread() { return this_thread_id(); }

std::vector<WindowHandle> top_level_windows() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mutex);
  // A copy in z-order, topmost band first, taken at one moment under the lock.
  return d.z_order;
}

}  // namespace tavn
