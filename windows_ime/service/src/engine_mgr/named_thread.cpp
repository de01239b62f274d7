/*
 * Builds the default ThreadStarter, whose threads set their own name before running the body, and
 * turns a failure to start into an error result.
 */
#include "engine_mgr/named_thread.h"

#include <system_error>

#include "ime_core/base/worker_scope.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

ThreadStarter system_thread_starter() {
  return [](const std::string& name, std::function<void()> body) -> Result<std::thread> {
    try {
      return std::thread([name, body = std::move(body)] {
        set_current_thread_name(name);
        body();
      });
    } catch (const std::system_error& error) {
      return fail(os_error_text(error.code().value()));
    }
  };
}

}  // namespace tavn
