// SPDX-License-Identifier: Apache-2.0
#include "link/connection_system.h"

#include <string>
#include <thread>

#include "link/install_dir.h"
#include "platform/folder_privacy.h"
#include "platform/lock_file_probe.h"
#include "platform/named_mutex.h"
#include "platform/own_executable.h"
#include "platform/private_folder.h"
#include "platform/process_elevation.h"
#include "platform/process_launch.h"
#include "platform/window_system/window_focus.h"

namespace tavn::settings_link {

namespace {

// Supplies the real clock, sockets, lock files and processes behind the functions of
// ConnectionSystem. Most are direct bindings or thin lambdas, while the launch lock is adapted
// here: a lock held elsewhere becomes an empty optional, so callers can tell it from a real error
// code.
std::expected<std::optional<HeldLock>, int> take_launch_lock(const std::filesystem::path& folder) {
  auto held = take_named_mutex(folder / kLaunchLockFile, std::chrono::milliseconds(0));
  if (!held) {
    // With a wait of zero, a time-out just means that the lock is taken at this moment.
    if (held.error() == kNamedMutexTimedOut) return std::optional<HeldLock>{};
    return std::unexpected(held.error());
  }
  // The shared_ptr<void> still destroys a NamedMutexHold, so dropping the last copy ends the hold
  // without callers knowing its type.
  return std::optional<HeldLock>{std::make_shared<NamedMutexHold>(std::move(*held))};
}

}  // namespace

// Sets every member. Calling an empty std::function throws, so a member added to ConnectionSystem
// needs its binding here too.
ConnectionSystem real_connection_system() {
  ConnectionSystem system;
  system.now = [] { return std::chrono::steady_clock::now(); };
  system.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  system.own_executable = settings_platform::own_executable_path;
  system.open_socket = settings_platform::open_service_socket;
  system.try_launch_lock = take_launch_lock;
  system.service_running = [](const std::filesystem::path& folder) {
    return settings_platform::lock_file_held_elsewhere(folder / kServiceLockFile);
  };
  system.elevated = settings_platform::process_runs_elevated;
  system.read_install_dir = read_install_dir;
  system.start_service = [](const std::filesystem::path& program) {
    // The service gets its own session and null standard streams, so it is not tied to those of
    // the settings program.
    return launch_detached(program, {}, LaunchOptions{.new_session = true, .null_stdio = true});
  };
  system.folder_private = settings_platform::folder_private_to_user;
  system.peer = socket_peer;
  system.own_uid = [] { return static_cast<std::uint32_t>(current_user_id()); };
  system.wait_readable = wait_socket_readable;
  // The result is dropped on purpose: the conversation does not depend on the grant.
  system.allow_foreground = [](std::int64_t process_id) { (void)allow_set_foreground_window(process_id); };
  return system;
}

}  // namespace tavn::settings_link
