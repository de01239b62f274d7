// SPDX-License-Identifier: Apache-2.0
#include "link/connection_phase.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <variant>

#include "ime_core/platform/os_text.h"
#include "link/control_conversation.h"
#include "link/service_exe_resolution.h"

namespace tavn::settings_link {

namespace {

using settings_platform::SocketOpenError;
using settings_platform::SocketOpenFailure;

// Tries the service's socket again and again until it opens, a final error comes up or the time
// runs out. Each failed open is sorted: a busy socket means waiting, an unclassified error ends
// the phase, and a socket nobody listens on leads through the launch lock to at most one start of
// the service. The start itself yields no connection; a later round of the loop has to open the
// socket. The lock and the spent start are kept in the phase object between rounds, and destroying
// that object lets the lock go.
std::unexpected<PhaseFailure> failed(int error) { return std::unexpected(PhaseFailure{false, os_error_text(error)}); }

// Keeps references to the system, the pipe path and the configured program, so it must not outlive
// the arguments it was built from.
class ConnectionPhase {
 public:
  ConnectionPhase(const ConnectionSystem& system, const std::filesystem::path& pipe,
                  const std::optional<std::filesystem::path>& service_exe)
      : system_(system), pipe_(pipe), folder_(pipe.parent_path()), service_exe_(service_exe) {}

  std::expected<UniqueFd, PhaseFailure> run() {
    const auto deadline = system_.now() + kConnectDeadline;
    for (;;) {
      auto opened = system_.open_socket(pipe_);
      if (opened) return std::move(*opened);
      auto next = after_open_failure(opened.error());
      if (!next) return std::unexpected(std::move(next.error()));
      if (std::holds_alternative<UniqueFd>(*next)) return std::move(std::get<UniqueFd>(*next));
      // Rounded up, so 0.4 ms left still counts as 1 ms and earns a last pause and another try.
      // The check comes after an open attempt, so even a spent deadline allows one.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - system_.now());
      if (left <= std::chrono::milliseconds::zero()) return failed(ETIMEDOUT);
      system_.sleep(std::min(left, kConnectPause));
    }
  }

 private:
  using Step = std::variant<std::monostate, UniqueFd>;  // monostate: wait and try again

  // Answers a socket when the second look under the lock finds one, an empty step when the loop
  // should pause and retry, or the failure that ends the phase.
  std::expected<Step, PhaseFailure> after_open_failure(const SocketOpenFailure& failure) {
    if (failure.kind == SocketOpenError::busy) return Step{};
    if (failure.kind == SocketOpenError::other) return failed(failure.error);
    // Once held, the lock is not asked for again; later rounds go straight to the launch decision.
    if (!launch_lock_) {
      auto taken = system_.try_launch_lock(folder_);
      if (!taken) return failed(taken.error());
      if (!*taken) return Step{};  // another launcher is at it: wait for its service
      launch_lock_ = std::move(**taken);
      // The service may have come up while the lock was someone else's.
      auto opened = system_.open_socket(pipe_);
      if (opened) return Step{std::move(*opened)};
      // Something listens already, so the start is not spent and stays available to a later round.
      if (opened.error().kind == SocketOpenError::busy) return Step{};
      if (opened.error().kind == SocketOpenError::other) return failed(opened.error().error);
    }
    if (!may_launch_) return Step{};
    if (auto launched = launch(); !launched) return std::unexpected(std::move(launched.error()));
    return Step{};
  }

  std::expected<void, PhaseFailure> launch() {
    auto running = system_.service_running(folder_);
    if (!running) return failed(running.error());
    // Spent before the outcome is known: whether the service was already running or gets started
    // now, no later round launches again. Only a failed check above leaves it unspent, and that
    // ends the phase.
    may_launch_ = false;
    // Its process is there and its socket not yet: starting another would only see it leave.
    if (*running) return {};
    // Asked after the running check, so an elevated process can still wait for and connect to a
    // service that is already there.
    if (system_.elevated()) return std::unexpected(PhaseFailure{true, {}});
    std::filesystem::path program;
    if (service_exe_) {
      program = *service_exe_;
    } else {
      const std::optional<std::filesystem::path> install = system_.read_install_dir(kInstallDirValue);
      // A relative folder is treated like a missing one, since it would depend on the current
      // directory.
      if (!install || !install->is_absolute()) return failed(ENOENT);
      program = *install / kServiceProgram;
    }
    if (auto started = system_.start_service(program); !started) return failed(started.error());
    return {};
  }

  const ConnectionSystem& system_;
  const std::filesystem::path& pipe_;
  const std::filesystem::path folder_;
  const std::optional<std::filesystem::path>& service_exe_;
  HeldLock launch_lock_;
  bool may_launch_ = true;
};

}  // namespace

std::expected<UniqueFd, PhaseFailure> connect_within_deadline(const ConnectionSystem& system,
                                                              const std::filesystem::path& pipe,
                                                              const std::optional<std::filesystem::path>& service_exe) {
  // The phase, and with it the launch lock, ends here on every path.
  return ConnectionPhase(system, pipe, service_exe).run();
}

}  // namespace tavn::settings_link
