// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/shell.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Keeps the notification-area icons in one process-wide list, plus the client-area animation flag.
// Add, modify, delete, list and click take the tray's mutex and first sweep out icons whose owner
// window is gone, then look for an icon by owner and id together. A click ends as a message posted
// to the owner, after the mutex is released. The animation flag is atomic and needs no lock.
struct TrayState {
  std::mutex mutex;
  std::vector<TrayIcon> icons;
};

TrayState& tray() {
  // Allocated once and never freed, so calls made while statics are destroyed at exit still find a
  // live mutex.
  static TrayState* const kept = new TrayState;
  return *kept;
}

std::atomic<bool> animation_on{true};

// Under the tray's lock.
void drop_icons_of_gone_windows(TrayState& state) {
  std::erase_if(state.icons, [](const TrayIcon& icon) { return !is_window(icon.owner); });
}

std::vector<TrayIcon>::iterator find_icon(TrayState& state, WindowHandle owner, std::uint32_t id) {
  return std::find_if(state.icons.begin(), state.icons.end(),
                      [&](const TrayIcon& icon) { return icon.owner == owner && icon.id == id; });
}

}  // namespace

bool notify_icon_add(const TrayIcon& icon) {
  TrayState& state = tray();
  const std::lock_guard lock(state.mutex);
  drop_icons_of_gone_windows(state);
  // The sweep tests only owners already in the list, so the new icon's owner needs its own test. A
  // duplicate is refused, not replaced.
  if (!is_window(icon.owner) || find_icon(state, icon.owner, icon.id) != state.icons.end()) return false;
  state.icons.push_back(icon);
  journal_call("Shell_NotifyIcon NIM_ADD " + std::to_string(icon.id));
  return true;
}

bool notify_icon_modify(const TrayIcon& icon) {
  TrayState& state = tray();
  const std::lock_guard lock(state.mutex);
  drop_icons_of_gone_windows(state);
  const auto found = find_icon(state, icon.owner, icon.id);
  // The match shares owner and id with the new value, so overwriting the whole icon keeps its key
  // and its place in the order.
  if (found == state.icons.end()) return false;
  *found = icon;
  return true;
}

bool notify_icon_delete(WindowHandle owner, std::uint32_t id) {
  TrayState& state = tray();
  const std::lock_guard lock(state.mutex);
  drop_icons_of_gone_windows(state);
  const auto found = find_icon(state, owner, id);
  if (found == state.icons.end()) return false;
  state.icons.erase(found);
  journal_call("Shell_NotifyIcon NIM_DELETE " + std::to_string(id));
  return true;
}

std::vector<TrayIcon> tray_icons() {
  TrayState& state = tray();
  const std::lock_guard lock(state.mutex);
  drop_icons_of_gone_windows(state);
  return state.icons;
}

bool click_tray_icon(WindowHandle owner, std::uint32_t id, std::uint32_t mouse_message) {
  std::uint32_t callback = 0;
  {
    TrayState& state = tray();
    const std::lock_guard lock(state.mutex);
    drop_icons_of_gone_windows(state);
    const auto found = find_icon(state, owner, id);
    if (found == state.icons.end()) return false;
    // Copied out because the iterator holds only under the lock.
    callback = found->callback_message;
  }
  if (callback == 0) return false;
  return post_message(owner, callback, id, static_cast<std::intptr_t>(mouse_message));
}

bool client_area_animation() { return animation_on.load(); }
void set_client_area_animation(bool on) { animation_on.store(on); }

}  // namespace tavn
