// SPDX-License-Identifier: Apache-2.0
#pragma once
// A start of the settings program while another one runs: the request handed to the running
// window, the window brought forward, the service poked; never blocking long, even when the other
// instance hangs or has no window yet.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "main/settings_window_lookup.h"

namespace tavn::settings_shell {

// A window that has not appeared after this long is given up.
inline constexpr std::chrono::milliseconds kWindowWait{4000};
inline constexpr std::chrono::milliseconds kWindowPoll{35};

struct SecondInstanceSteps {
  std::function<std::optional<InstanceSender>()> find_window;
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
  // One Status request, its answer dropped: it starts the service when it is down.
  std::function<void()> poke_service;
};

// The steps of this program: the window of kInstanceMarker, the monotonic clock, real sleeps,
// Status over the control client.
SecondInstanceSteps program_second_instance_steps();

// Always 0: every failure of a second start is silent.
int forward_to_running_instance(const std::optional<std::string>& page_request, const SecondInstanceSteps& steps);

}  // namespace tavn::settings_shell
