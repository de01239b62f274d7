// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/system_menu.h"

#include <mutex>

namespace tavn {
namespace {

// Keeps an in-order, process-wide list of system menu records behind one mutex. The window system
// appends to it, and tests read copies or clear it.
struct Records {
  std::mutex mutex;
  std::vector<SystemMenuRecord> list;
};

Records& records() {
  static auto* const kept = new Records;
  return *kept;
}

}  // namespace

namespace window_system {

void record_system_menu(SystemMenuRecord record) {
  Records& r = records();
  const std::lock_guard lock(r.mutex);
  r.list.push_back(record);
}

}  // namespace window_system

std::vector<SystemMenuRecord> system_menu_records() {
  Records& r = records();
  const std::lock_guard lock(r.mutex);
  return r.list;
}

std::vector<WindowHandle> system_menus_shown() {
  std::vector<WindowHandle> shown;
  // Walks a copy. system_menu_records takes the mutex itself, and it is not recursive, so holding
  // it here would deadlock.
  for (const SystemMenuRecord& record : system_menu_records()) {
    if (record.entry == SystemMenuEntry::MenuShown) shown.push_back(record.window);
  }
  return shown;
}

void clear_system_menu_records() {
  Records& r = records();
  const std::lock_guard lock(r.mutex);
  r.list.clear();
}

}  // namespace tavn
