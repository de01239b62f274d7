// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/thread_starter.h"

#include "threads/named_thread.h"

namespace tavn {

// Wraps the named-thread starter in a lambda that captures nothing, so it can be copied freely.
ThreadStarter service_thread_starter() {
  return [](std::string name, std::function<void()> body) {
    return start_named_thread(std::move(name), std::move(body));
  };
}

}  // namespace tavn
