// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/ole_drag_drop.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/window_system/com_apartment.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Keeps a per-thread count of OLE joins and a process-wide table of the drop target registered for
// each window, and switches the window style that accepts files. A thread has to join through
// ole_initialize before register_drag_drop accepts anything from it. The table and its log change
// together under one mutex, while the targets' own methods are called after it is released.
thread_local int ole_depth = 0;
// Separate from the log, which gets no entry for a refused revoke.
std::atomic<std::uint64_t> revoke_calls{0};

struct Registrations {
  std::mutex mutex;
  std::map<WindowHandle, DropTarget*> targets;
  std::vector<DropRegistration> log;
};

Registrations& registrations() {
  // Never freed, so calls made while the process exits still find it.
  static auto* const kept = new Registrations;
  return *kept;
}

// Under the lock: a gone window's registration goes with it. Its reference is never given back,
// as Windows keeps it when a window is destroyed without a revoke.
void forget_gone_windows(Registrations& r) {
  // Entries dropped here leave no line in the log, which holds explicit registers and revokes
  // only.
  std::erase_if(r.targets, [](const auto& entry) { return !is_window(entry.first); });
}

}  // namespace

HResult ole_initialize() {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::OleInitialize)) {
    return static_cast<HResult>(*failure);
  }
  const HResult joined = co_initialize_apartment();
  if (joined < 0) return joined;
  // The thread's own count picks the answer, not the COM result: a thread already in an apartment
  // still gets kSOk for its first OLE join.
  return ole_depth++ == 0 ? kSOk : kSFalse;
}

void ole_uninitialize() {
  // Keeps an unmatched call from undoing a COM join that was made without OLE.
  if (ole_depth == 0) return;
  --ole_depth;
  co_uninitialize();
}

int ole_initialize_depth() { return ole_depth; }

// The order of the checks decides the answer when several apply: a gone window with a null target
// is reported as a bad window. A scripted failure is asked for only once the arguments and the
// thread have passed.
HResult register_drag_drop(WindowHandle window, DropTarget* target) {
  if (!is_window(window)) return kDragDropEInvalidHwnd;
  if (target == nullptr) return kEInvalidArg;
  if (ole_depth == 0) return kEOutOfMemory;
  if (const auto failure = window_system::take_scripted_failure(FailingCall::RegisterDragDrop)) {
    return static_cast<HResult>(*failure);
  }
  {
    Registrations& r = registrations();
    const std::lock_guard lock(r.mutex);
    forget_gone_windows(r);
    if (r.targets.contains(window)) return kDragDropEAlreadyRegistered;
    r.targets.emplace(window, target);
    r.log.push_back({window, target, true});
  }
  (void)target->add_ref();
  return kSOk;
}

HResult revoke_drag_drop(WindowHandle window) {
  revoke_calls.fetch_add(1, std::memory_order_relaxed);
  DropTarget* target = nullptr;
  {
    Registrations& r = registrations();
    const std::lock_guard lock(r.mutex);
    // Runs before the lookup, so revoking a destroyed window answers not registered and releases
    // nothing.
    forget_gone_windows(r);
    const auto found = r.targets.find(window);
    if (found == r.targets.end()) return kDragDropENotRegistered;
    // Copied out first, as erasing the entry invalidates the iterator.
    target = found->second;
    r.targets.erase(found);
    r.log.push_back({window, target, false});
  }
  // Outside the lock: the last release may free an object whose destructor calls back.
  (void)target->release();
  return kSOk;
}

std::uint64_t revoke_drag_drop_calls() { return revoke_calls.load(std::memory_order_relaxed); }

std::optional<DropTarget*> registered_drop_target(WindowHandle window) {
  Registrations& r = registrations();
  const std::lock_guard lock(r.mutex);
  forget_gone_windows(r);
  const auto found = r.targets.find(window);
  if (found == r.targets.end()) return std::nullopt;
  // No reference is added for the caller; the pointer is good only while the registration or
  // another reference holds the object.
  return found->second;
}

std::vector<DropRegistration> drop_registration_log() {
  Registrations& r = registrations();
  const std::lock_guard lock(r.mutex);
  return r.log;
}

void clear_drop_registration_log() {
  Registrations& r = registrations();
  const std::lock_guard lock(r.mutex);
  // Current registrations stay in force; only the history goes.
  r.log.clear();
}

void drag_accept_files(WindowHandle window, bool accept) {
  if (!is_window(window)) return;
  const auto ex_style = static_cast<std::uint32_t>(get_window_long(window, WindowLong::ExStyle));
  // Changes the one bit and writes the other extended styles back as they were read.
  const std::uint32_t changed = accept ? (ex_style | kWsExAcceptFiles) : (ex_style & ~kWsExAcceptFiles);
  (void)set_window_long(window, WindowLong::ExStyle, static_cast<std::intptr_t>(changed));
}

bool accepts_dropped_files(WindowHandle window) {
  return (get_window_long(window, WindowLong::ExStyle) & kWsExAcceptFiles) != 0;
}

}  // namespace tavn
