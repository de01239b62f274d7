// SPDX-License-Identifier: Apache-2.0
#include "main/service_warmup.h"

#include <future>
#include <memory>

#include "link/control_requests.h"
#include "link/service_connection.h"
#include "threads/named_thread.h"

namespace tavn::settings_shell {

void warmup_status_request() { (void)settings_link::request_control_status(settings_link::control_pipe_path()); }

void settings_service_warmup() { warmup_status_request(); }

std::future<void> start_service_warmup() {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  const bool started = start_named_thread("tavn-settings-service", [done] {
    // The promise is kept even when the request ends by an exception, so the wait always ends.
    struct Kept {
      std::shared_ptr<std::promise<void>> done;
      ~Kept() { done->set_value(); }
    } kept{done};
    settings_service_warmup();
  });
  if (!started) return {};
  return ended;
}

}  // namespace tavn::settings_shell
