// SPDX-License-Identifier: Apache-2.0
#include "term_host/service_child.h"

#include <thread>
#include <utility>

#include "ime_core/platform/child_process.h"
#include "ipc/messages.h"
#include "ipc_client/ipc_client.h"
#include "term_host/control_request.h"
#include "term_host/host_session.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollStep = 5ms;

// The child's end within wait; nothing when it still runs.
Result<std::optional<ChildExit>> end_within(std::int64_t pid, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto polled = poll_child_process(pid);
    if (!polled || *polled || std::chrono::steady_clock::now() >= deadline) return polled;
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace

Result<void> ask_service_shutdown(const std::filesystem::path& socket) {
  // Its answer read before closing, so that the service's write finds us still there.
  if (auto answered = call_control(socket, ControlAction{control_action::Shutdown{}}); !answered) {
    return fail(answered.error());
  }
  return {};
}

bool service_listens(const std::filesystem::path& socket) { return IpcClient::connect(socket).has_value(); }

Result<ServiceChild> ServiceChild::start(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments,
                                         const std::filesystem::path& socket, std::chrono::milliseconds wait) {
  auto pid = spawn_quiet_process(program, arguments);
  if (!pid) return fail(program.string() + ": " + pid.error());
  ServiceChild child(*pid, socket);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!service_listens(socket)) {
    if (std::chrono::steady_clock::now() > deadline) return fail("the service never listened on " + socket.string());
    std::this_thread::sleep_for(kPollStep);
  }
  return child;
}

Result<void> ServiceChild::stop(std::chrono::milliseconds wait) {
  if (pid_ < 0) return {};
  const std::int64_t pid = std::exchange(pid_, -1);
  // One that already left (a second instance) needs no asking.
  auto ended = end_within(pid, 0ms);
  if (ended && !*ended) {
    // A Shutdown whose answer was lost (the service may close its end as it leaves) still stops
    // it: the wait decides, not the answer.
    (void)ask_service_shutdown(socket_);
    ended = end_within(pid, wait);
  }
  if (ended && *ended) return {};
  (void)kill_child_process(pid);
  (void)wait_child_process(pid);
  return fail("the service did not stop in time and was killed");
}

}  // namespace tavn
