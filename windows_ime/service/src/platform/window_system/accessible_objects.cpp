#include "platform/window_system/accessible_objects.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// The objects windows answered with, each kept until its client takes it.
struct HandedOutObjects {
  struct Entry {
    WindowHandle window;
    HandedOutObject object;
  };
  std::mutex mutex;
  std::intptr_t last_cookie = 0;
  std::map<std::intptr_t, Entry> entries;
};

// Never destroyed: windows may answer while the process exits.
HandedOutObjects& handed_out() {
  static HandedOutObjects* const objects = new HandedOutObjects();
  return *objects;
}

}  // namespace

std::intptr_t lresult_from_object(WindowHandle window, HandedOutObject object) {
  if (!object) return 0;
  HandedOutObjects& objects = handed_out();
  std::vector<HandedOutObject> stale;  // let go after the lock: an object's end may call anything
  std::lock_guard lock(objects.mutex);
  // A client that timed out never takes its answer; it goes once its window has.
  for (auto it = objects.entries.begin(); it != objects.entries.end();) {
    if (is_window(it->second.window)) {
      ++it;
      continue;
    }
    stale.push_back(std::move(it->second.object));
    it = objects.entries.erase(it);
  }
  const std::intptr_t cookie = ++objects.last_cookie;
  objects.entries.emplace(cookie, HandedOutObjects::Entry{window, std::move(object)});
  return cookie;
}

HandedOutObject object_from_lresult(WindowHandle window, std::intptr_t lresult) {
  HandedOutObjects& objects = handed_out();
  std::lock_guard lock(objects.mutex);
  const auto found = objects.entries.find(lresult);
  if (found == objects.entries.end() || found->second.window != window) return nullptr;
  HandedOutObject object = std::move(found->second.object);
  objects.entries.erase(found);
  return object;
}

HandedOutObject accessible_object_from_window(WindowHandle window, std::int32_t object_id,
                                              std::chrono::milliseconds timeout) {
  const auto answer = send_message_timeout(window, kWmGetObject, 0, object_id, timeout);
  if (!answer || *answer == 0) return nullptr;
  return object_from_lresult(window, *answer);
}

}  // namespace tavn
