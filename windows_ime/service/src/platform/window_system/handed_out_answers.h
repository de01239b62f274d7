// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a window answers to WM_GETOBJECT crosses to its client by a cookie: the window procedure
// keeps the object here and returns the cookie, the client takes it once. An answer nobody took
// (the client timed out) goes once its window has, so it cannot stay for the process's life.
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"

namespace tavn {

template <class Object>
class HandedOutAnswers {
 public:
  std::intptr_t keep(WindowHandle window, Object object) {
    std::vector<Object> stale;  // let go after the lock: an object's end may call anything
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (is_window(it->second.window)) {
        ++it;
        continue;
      }
      stale.push_back(std::move(it->second.object));
      it = entries_.erase(it);
    }
    const std::intptr_t cookie = ++last_cookie_;
    entries_.emplace(cookie, Entry{window, std::move(object)});
    return cookie;
  }

  // The object the window answered with that cookie; none for another window or a cookie taken.
  Object take(WindowHandle window, std::intptr_t cookie) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(cookie);
    if (found == entries_.end() || found->second.window != window) return Object{};
    Object object = std::move(found->second.object);
    entries_.erase(found);
    return object;
  }

 private:
  struct Entry {
    WindowHandle window;
    Object object;
  };
  std::mutex mutex_;
  std::intptr_t last_cookie_ = 0;
  std::map<std::intptr_t, Entry> entries_;
};

}  // namespace tavn
