// SPDX-License-Identifier: Apache-2.0
#include "service_launch.h"

#include <atomic>

#include "tip_log.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {
std::atomic<bool> g_elevation_logged{false};
}  // namespace

void reset_launch_log_once() { g_elevation_logged.store(false); }

bool ServiceLauncher::Launch() {
  if (system_.elevated()) {
    if (!g_elevation_logged.exchange(true)) tip_log("宿主为提权进程，服务交由普通权限宿主拉起");
    return false;
  }
  const std::uint32_t now = system_.tick();
  // Unsigned subtraction measures across the clock's wrap.
  if (last_launch_tick_ != 0 && now - last_launch_tick_ < kLaunchRetryMs) return false;
  last_launch_tick_ = now;

  const std::optional<std::function<void()>> release = system_.try_launch_lock();
  if (!release) return false;
  bool started = false;
  const std::u16string path = system_.program_path();
  if (!path.empty()) {
    int error = 0;
    const std::int64_t pid = system_.spawn(toUtf8(path), error);
    if (pid > 0) {
      tip_log("已拉起服务进程 pid={}", pid);
      started = true;
    } else {
      tip_log("拉起服务进程失败 err={} path={}", error, toUtf8(path));
    }
  }
  (*release)();
  return started;
}

bool waitForPipe(const std::u16string& name, const PipeWaitSystem& system) {
  const std::uint32_t start = system.tick();
  while (true) {
    if (system.pipe_answers(name)) return true;
    system.sleep(kPipePollMs);
    if (system.tick() - start >= kPipeWaitMs) return false;
  }
}

}  // namespace tavn::tip
