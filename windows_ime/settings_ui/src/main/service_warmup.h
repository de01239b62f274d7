// SPDX-License-Identifier: Apache-2.0
#pragma once
// The first instance's early word to the service: one Status request on a thread of its own, so
// the control client starts the service while the user is still looking at the window.
#include <future>

namespace tavn::settings_shell {

// One Status request to this user's service, its answer dropped.
void warmup_status_request();

// The body of the thread tavn-settings-service.
void settings_service_warmup();

// Starts tavn-settings-service and leaves it running beside the window; the future is ready when
// the thread ends, and invalid when the thread could not start.
std::future<void> start_service_warmup();

}  // namespace tavn::settings_shell
