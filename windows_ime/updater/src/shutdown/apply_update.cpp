// SPDX-License-Identifier: Apache-2.0
#include "shutdown/apply_update.h"

#include <algorithm>

#include <fmt/format.h>

#include "shutdown/companion_shutdown.h"
#include "shutdown/executable_check.h"
#include "shutdown/pipe_probe.h"
#include "shutdown/service_mutex.h"
#include "shutdown/stop_user_service.h"

namespace tavn::updater {

namespace {

// Whether the held process has ended, looked at without waiting.
Result<bool> held_ended(ServiceStopOs& os, const ServiceHold& hold) {
  auto ended = os.wait_process_end(*hold.process, std::chrono::milliseconds(0));
  if (!ended) return fail(fmt::format("读取原服务进程 {} 状态失败：{}", hold.pid, ended.error()));
  return *ended;
}

// The socket absent and the lock file there: a service is starting or ending. Waits for it to
// serve the socket (the connection is returned) or to free its lock (nullopt: it has ended).
Result<std::optional<OsHandle>> wait_starting_or_ending(ServiceStopOs& os, ServiceHold& hold) {
  const auto deadline = os.now() + kStartingServiceLimit;
  for (;;) {
    auto probe = probe_service_pipe(os);
    if (!probe) return fail(std::move(probe.error()));
    if (*probe) return *probe;
    auto test = os.test_service_lock(*hold.lock);
    if (!test) return fail(fmt::format("读取现有单实例对象状态失败：{}", test.error()));
    if (*test == LockTest::Acquired) {
      hold.owned = true;
      auto again = probe_service_pipe(os);
      if (!again) return fail(std::move(again.error()));
      if (*again) {
        os.close_pipe(**again);
        return fail("单实例持有线程已退出，但服务管道再次出现；安装停止");
      }
      return std::optional<OsHandle>();
    }
    const auto now = os.now();
    if (now >= deadline) return fail("服务持有单实例对象，但未在时限内建立管道或退出；安装停止");
    os.sleep_for(std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kStartingServicePoll));
  }
}

// The socket's server pinned, checked to be of this login, its lock file held while it runs.
Result<void> identify(ServiceStopOs& os, ServiceHold& hold, OsHandle pipe_handle) {
  PipeConnection pipe(os, pipe_handle);
  auto peer = pipe_server_process(os, pipe.get());
  if (!peer) return fail(std::move(peer.error()));
  auto process = os.open_process(peer->pid);
  if (!process) return fail(fmt::format("保留原服务进程 {} 身份失败：{}", peer->pid, process.error()));
  hold.pid = peer->pid;
  hold.process = *process;

  auto ended = held_ended(os, hold);
  if (!ended) return fail(std::move(ended.error()));
  if (*ended) return {};

  auto own = os.own_session();
  if (!own) return fail(fmt::format("读取服务登录会话失败：{}", own.error()));
  auto theirs = os.process_audit_session(*hold.process);
  if (!theirs) return fail(fmt::format("读取服务登录会话失败：{}", theirs.error()));
  const bool other_audit_session = own->audit_session && *theirs && *own->audit_session != **theirs;
  if (peer->uid != own->uid || other_audit_session) {
    return fail(fmt::format("当前管道服务 {} 属于其他登录会话，安装停止", hold.pid));
  }

  if (!hold.lock) {
    auto lock = hold_service_mutex(os);
    if (!lock) return fail(std::move(lock.error()));
    if (*lock) {
      hold.lock = **lock;
    } else {
      auto gone = held_ended(os, hold);
      if (!gone) return fail(std::move(gone.error()));
      if (!*gone) return fail(fmt::format("运行中的服务 {} 没有可保留的单实例对象，安装停止", hold.pid));
    }
  }
  return {};
}

enum class Stage { Confirm, Stop };

// Nothing else serves the socket, and the held process still runs: Stop; it has ended: Confirm.
Result<Stage> reconfirm_identity(ServiceStopOs& os, ServiceHold& hold) {
  auto probe = probe_service_pipe(os);
  if (!probe) return fail(std::move(probe.error()));
  if (*probe) {
    PipeConnection pipe(os, **probe);
    auto peer = pipe_server_process(os, pipe.get());
    if (!peer) return fail(std::move(peer.error()));
    pipe.close();
    if (peer->pid != hold.pid) {
      return fail(fmt::format("服务身份在退出前改变（原进程 {}，现进程 {}）；安装停止", hold.pid, peer->pid));
    }
    auto ended = held_ended(os, hold);
    if (!ended) return fail(std::move(ended.error()));
    return *ended ? Stage::Confirm : Stage::Stop;
  }
  auto ended = held_ended(os, hold);
  if (!ended) return fail(std::move(ended.error()));
  if (*ended) return Stage::Confirm;
  return fail(fmt::format("原服务进程 {} 仍在运行，但管道已消失；安装停止", hold.pid));
}

Result<void> stop_held_service(ServiceStopOs& os, ServiceHold& hold, RegistryView view) {
  auto ended = held_ended(os, hold);
  if (!ended) return fail(std::move(ended.error()));
  if (*ended) return confirm_service_gone(os, hold);

  auto companion = verified_companion(os, hold.pid, *hold.process, view);
  if (!companion) {
    // A service that ended while it was looked at is no longer a question of its files.
    auto gone = held_ended(os, hold);
    if (!gone) return fail(std::move(gone.error()));
    if (*gone) return confirm_service_gone(os, hold);
    return fail(std::move(companion.error()));
  }

  ended = held_ended(os, hold);
  if (!ended) return fail(std::move(ended.error()));
  if (*ended) return confirm_service_gone(os, hold);
  auto stage = reconfirm_identity(os, hold);
  if (!stage) return fail(std::move(stage.error()));
  if (*stage == Stage::Confirm) return confirm_service_gone(os, hold);

  if (auto stopped = run_companion_shutdown(os, *companion); !stopped) return stopped;
  auto exited = os.wait_process_end(*hold.process, kServiceExitLimit);
  if (!exited || !*exited) return fail(fmt::format("原服务进程 {} 未在 15 秒内退出；安装停止", hold.pid));
  return confirm_service_gone(os, hold);
}

}  // namespace

Result<void> confirm_service_gone(ServiceStopOs& os, ServiceHold& hold) {
  auto ended = held_ended(os, hold);
  if (!ended) return fail(std::move(ended.error()));
  if (!*ended) return fail(fmt::format("原服务进程 {} 尚未退出，安装停止", hold.pid));
  // An open lock file does not keep a lock alive once its holder has gone: taking it now is what
  // makes a service started meanwhile exit at once. One that already took it shows in the probe.
  if (hold.lock && !hold.owned) {
    auto test = os.test_service_lock(*hold.lock);
    if (!test) return fail(fmt::format("读取现有单实例对象状态失败：{}", test.error()));
    hold.owned = *test == LockTest::Acquired;
  }
  auto probe = probe_service_pipe(os);
  if (!probe) return fail(std::move(probe.error()));
  if (!*probe) return {};
  PipeConnection pipe(os, **probe);
  auto peer = pipe_server_process(os, pipe.get());
  if (!peer) return fail(std::move(peer.error()));
  return fail(fmt::format("原服务进程 {} 已退出，但管道现在属于进程 {}；不追随新进程，安装停止", hold.pid, peer->pid));
}

Result<void> apply_update(ServiceStopOs& os, RegistryView view) {
  ServiceHold hold(os);
  auto probe = probe_service_pipe(os);
  if (!probe) return fail(std::move(probe.error()));
  std::optional<OsHandle> pipe = *probe;
  if (!pipe) {
    auto lock = hold_service_mutex(os);
    if (!lock) return fail(std::move(lock.error()));
    if (!*lock) return {};  // no service: nothing to verify, the registry is not read
    hold.lock = **lock;
    auto served = wait_starting_or_ending(os, hold);
    if (!served) return fail(std::move(served.error()));
    if (!*served) return {};
    pipe = *served;
  }
  if (auto identified = identify(os, hold, *pipe); !identified) return identified;
  return stop_held_service(os, hold, view);
}

Result<void> apply_update(RegistryView view) {
  const auto os = make_system_service_stop_os();
  return apply_update(*os, view);
}

}  // namespace tavn::updater
