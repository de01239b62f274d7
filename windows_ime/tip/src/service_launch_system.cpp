// SPDX-License-Identifier: Apache-2.0
// The real system under the service launch: the tick clock, the launch lock in the runtime
// folder, the program beside the install or the module, and a start in a session of its own.
#include <chrono>
#include <thread>

#include "dirs/runtime_dir.h"
#include "module_path.h"
#include "platform/named_mutex.h"
#include "platform/pipe_socket.h"
#include "platform/process_launch.h"
#include "platform/tick_clock.h"
#include "process_facts.h"
#include "program_lookup.h"
#include "service_launch.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

constexpr const char* kLaunchLockName = "TavnType_Launch_v1.lock";

std::optional<std::function<void()>> take_launch_lock() {
  const auto& folder = runtime_dir();
  if (!folder) return std::nullopt;
  auto held = take_named_mutex(*folder / kLaunchLockName, std::chrono::milliseconds(0));
  if (!held) return std::nullopt;
  auto shared = std::make_shared<NamedMutexHold>(std::move(*held));
  return std::function<void()>([shared]() mutable { shared.reset(); });
}

}  // namespace

LaunchSystem real_launch_system() {
  LaunchSystem system;
  system.tick = tick_count;
  system.elevated = isElevatedHost;
  system.try_launch_lock = take_launch_lock;
  system.program_path = [] { return findServiceExecutable(moduleFilePath(), kServiceProgram); };
  system.spawn = [](const std::string& path, int& error) -> std::int64_t {
    const auto started = launch_detached(path, {}, {.new_session = true, .null_stdio = true});
    if (!started) {
      error = started.error();
      return 0;
    }
    return *started;
  };
  return system;
}

PipeWaitSystem real_pipe_wait_system() {
  PipeWaitSystem system;
  system.tick = tick_count;
  system.sleep = [](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  system.pipe_answers = [](const std::u16string& name) {
    // Connecting and closing at once is all a server sees of it: a client that left. The connect
    // never blocks, so a full backlog does not hold the application.
    return open_pipe_socket(toUtf8(name)).has_value();
  };
  return system;
}

}  // namespace tavn::tip
