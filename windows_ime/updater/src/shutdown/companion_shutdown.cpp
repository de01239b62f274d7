// SPDX-License-Identifier: Apache-2.0
#include "shutdown/companion_shutdown.h"

#include <fmt/format.h>

namespace tavn::updater {

// Starts the companion, waits a bounded time for it and turns its exit code into the result. A
// start without a handle, a timeout and a nonzero code are separate failures.
Result<void> run_companion_shutdown(ServiceStopOs& os, const std::filesystem::path& companion) {
  auto spawned = os.spawn_companion(companion);
  if (!spawned) return fail(fmt::format("按系统权限启动已运行版本的退出程序失败：{}", spawned.error()));
  if (!*spawned) return fail("系统没有返回配套更新器的进程句柄；安装停止");
  const OsHandle child = **spawned;
  // Gives the handle back on each return below. After a timeout this closes only the handle and
  // leaves the child running.
  struct Release {
    ServiceStopOs& os;
    OsHandle child;
    ~Release() { os.close_companion(child); }
  } release{os, child};

  auto ended = os.wait_companion(child, kCompanionLimit);
  if (!ended) return fail(fmt::format("等待配套更新器退出失败：{}", ended.error()));
  if (!*ended) return fail("配套更新器未在 30 秒内结束；没有强杀，安装停止");
  auto code = os.companion_exit_code(child);
  if (!code) return fail(fmt::format("读取配套更新器退出结果失败：{}", code.error()));
  if (*code != 0) return fail(fmt::format("配套更新器退出失败，退出码 {}；安装停止", *code));
  return {};
}

}  // namespace tavn::updater
