// SPDX-License-Identifier: Apache-2.0
#pragma once
// Starting the service from an application when its socket is missing, and waiting for the
// socket to come. An elevated application never starts it; one client tries at most every 5 s;
// a lock keeps two applications from starting it at the same instant.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavn::tip {

inline constexpr std::uint32_t kLaunchRetryMs = 5000;
inline constexpr std::uint32_t kPipeWaitMs = 1000;
inline constexpr std::uint32_t kPipePollMs = 30;

// What a launch needs of the system; the defaults are the real ones, tests put their own.
struct LaunchSystem {
  std::function<std::uint32_t()> tick;  // a 32-bit millisecond clock that wraps
  std::function<bool()> elevated;
  // The launch lock, tried without waiting: held (true) until the returned release runs.
  std::function<std::optional<std::function<void()>>()> try_launch_lock;
  std::function<std::u16string()> program_path;
  // The started process's id, or the errno of a start that failed.
  std::function<std::int64_t(const std::string& path, int& error)> spawn;
};

LaunchSystem real_launch_system();

class ServiceLauncher {
 public:
  explicit ServiceLauncher(LaunchSystem system = real_launch_system()) : system_(std::move(system)) {}

  // tip_launch_service: true when a service process was started. Returns at once; the caller
  // waits for the socket.
  bool Launch();

 private:
  LaunchSystem system_;
  std::uint32_t last_launch_tick_ = 0;  // 0: no attempt yet
};

// What waiting needs: the clock, a pause and whether the socket answers now.
struct PipeWaitSystem {
  std::function<std::uint32_t()> tick;
  std::function<void(std::uint32_t ms)> sleep;
  std::function<bool(const std::u16string& name)> pipe_answers;
};

PipeWaitSystem real_pipe_wait_system();

// waitForPipe: polls about every 30 ms until the socket answers or 1000 ms have passed.
bool waitForPipe(const std::u16string& name, const PipeWaitSystem& system = real_pipe_wait_system());

// The once-per-process log lines start afresh (tests).
void reset_launch_log_once();

}  // namespace tavn::tip
