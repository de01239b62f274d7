// SPDX-License-Identifier: Apache-2.0
#pragma once
// What stopping the user's service asks of the OS, behind one interface so that every race and
// time limit can be driven by a scripted stand-in: the clock, the service's socket, the process
// that serves it (pinned by a pidfd), the service's single-instance lock file, the machine's
// registry hive, real paths, and the companion updater started as a child.
//
// Handles are small numbers the implementation hands out; each is given back once by its close.
// Error texts are the system's message followed by its code ("… (os error n)").
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ipc/messages.h"

namespace tavn::updater {

using ProcessId = std::uint32_t;
using OsHandle = int;

enum class PipeOpenFailure {
  NotFound,  // no socket, or nobody listening on it: the service is not running
  Busy,      // the listener's queue is full for now
  Other,
};

struct PipeOpenError {
  PipeOpenFailure kind = PipeOpenFailure::Other;
  std::string text;
};

// The socket's server as the kernel saw it when it started listening.
struct PipePeer {
  ProcessId pid = 0;
  std::uint32_t uid = 0;
};

// Who this updater runs as: its user and, when the kernel keeps one, its audit login session.
struct LoginSession {
  std::uint32_t uid = 0;
  std::optional<std::uint32_t> audit_session;
};

enum class LockTest {
  Held,      // the service still holds it
  Acquired,  // nobody held it: now this updater does, until the lock is closed
};

enum class RegistryView { Bits32, Bits64 };

class ServiceStopOs {
 public:
  virtual ~ServiceStopOs() = default;

  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void sleep_for(std::chrono::milliseconds wait) = 0;

  // This user's service socket, connected; blocking reads and writes once open.
  virtual std::expected<OsHandle, PipeOpenError> open_service_pipe() = 0;
  virtual std::expected<PipePeer, std::string> pipe_peer(OsHandle pipe) = 0;
  virtual std::expected<void, std::string> write_request(OsHandle pipe, const Request& request) = 0;
  virtual std::expected<Response, std::string> read_response(OsHandle pipe) = 0;
  virtual void close_pipe(OsHandle pipe) = 0;

  // A handle that pins the process: its end is seen through it and its id is not reused meanwhile.
  virtual std::expected<OsHandle, std::string> open_process(ProcessId pid) = 0;
  // Whether the process has ended within wait; a zero wait only looks.
  virtual std::expected<bool, std::string> wait_process_end(OsHandle process, std::chrono::milliseconds wait) = 0;
  // The executable's path, read while the process is seen alive.
  virtual std::expected<std::filesystem::path, std::string> process_image(OsHandle process) = 0;
  virtual std::expected<std::optional<std::uint32_t>, std::string> process_audit_session(OsHandle process) = 0;
  virtual std::expected<LoginSession, std::string> own_session() = 0;
  virtual void close_process(OsHandle process) = 0;

  // The service's lock file, opened without taking it; nullopt when there is no such file.
  virtual std::expected<std::optional<OsHandle>, std::string> open_service_lock() = 0;
  // Tries to take the lock without waiting.
  virtual std::expected<LockTest, std::string> test_service_lock(OsHandle lock) = 0;
  // Releases the lock when taken, and closes it.
  virtual void close_service_lock(OsHandle lock) = 0;

  // The machine's InstallRoot string in the view, or the Win32 status of the lookup
  // (2: no key or value, 1630: not a string, 5: the hive could not be read).
  virtual std::expected<std::string, long> read_install_root(RegistryView view) = 0;

  // All links followed.
  virtual std::expected<std::filesystem::path, std::string> real_path(const std::filesystem::path& path) = 0;
  virtual bool is_directory(const std::filesystem::path& path) = 0;
  virtual bool is_regular_file(const std::filesystem::path& path) = 0;

  // Starts {companion, "/shutdown"} with no shell; nullopt when it started but no handle to it
  // could be had.
  virtual std::expected<std::optional<OsHandle>, std::string> spawn_companion(const std::filesystem::path& companion) = 0;
  virtual std::expected<bool, std::string> wait_companion(OsHandle companion, std::chrono::milliseconds wait) = 0;
  // The exit code of a companion that has ended (128 + the signal when a signal ended it).
  virtual std::expected<int, std::string> companion_exit_code(OsHandle companion) = 0;
  // Lets go of the handle; a companion still running is left running.
  virtual void close_companion(OsHandle companion) = 0;
};

// The real OS: the socket and the lock file in this user's runtime folder, pidfds, /proc, flock,
// the machine hive of the registry stand-in, posix_spawn.
std::unique_ptr<ServiceStopOs> make_system_service_stop_os();
// The same with the socket and the lock file looked for in runtime_folder.
std::unique_ptr<ServiceStopOs> make_system_service_stop_os(const std::filesystem::path& runtime_folder);

}  // namespace tavn::updater
