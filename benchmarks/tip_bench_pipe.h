// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's channel in a benchmark: to the given socket, never launching a service.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "service_pipe_client.h"

namespace tavn {

inline tip::PipeClientSystem bench_pipe_system(std::u16string name) {
  tip::PipeClientSystem system = tip::real_pipe_client_system();
  system.identity = [] { return tip::PrimaryIdentity::Normal; };
  system.pipe_name = [name = std::move(name)] { return name; };
  system.trace = [] { return false; };
  system.launch.try_launch_lock = [] { return std::optional<std::function<void()>>([] {}); };
  system.launch.spawn = [](const std::string&, int&) -> std::int64_t { return 0; };
  return system;
}

}  // namespace tavn
