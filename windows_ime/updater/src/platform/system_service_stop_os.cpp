// SPDX-License-Identifier: Apache-2.0
// The updater's one door to the OS for stopping the service.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "dirs/runtime_dir.h"
#include "ime_core/platform/os_text.h"
#include "ipc/pipe_name.h"
#include "ipc_client/request_frames.h"
#include "platform/machine_install_root.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/service_stop_os.h"

// Carries out the service-stop interface with Linux system calls: a Unix socket to reach the
// service, pidfds to watch processes, flock to probe the lock file and posix_spawn for the
// companion. Handles are the raw descriptors, and two maps keep the process id behind a pidfd,
// because the /proc paths and waitpid here take an id. A handle must therefore come from
// open_process or spawn_companion before a call that looks it up, and its matching close drops the
// entry.
extern char** environ;

namespace tavn::updater {

namespace {

constexpr std::string_view kServiceLock = "TavnType_Service_v1.lock";
// What the kernel writes in sessionid when the process has no audit session.
constexpr std::uint32_t kNoAuditSession = 4294967295U;

std::unexpected<std::string> os_failure(int error) { return std::unexpected(os_error_text(error)); }

// poll on a pidfd: readable once the process has ended.
std::expected<bool, int> pidfd_ended_within(int pidfd, std::chrono::milliseconds wait) {
  // A fixed deadline keeps interrupted polls from stretching the wait: with 500 ms asked and a
  // signal after 200, the next poll gets about 300.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched{pidfd, POLLIN, 0};
    // The lower bound matters because poll takes a negative timeout as endless. A deadline already
    // passed becomes 0, which still looks once.
    const int ready = ::poll(&watched, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return std::unexpected(errno);
  }
}

std::optional<std::uint32_t> audit_session_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  unsigned long long value = 0;
  // A missing file, text that is no number and the kernel's "none" value all give nullopt; a
  // content of 3 gives 3.
  if (!(in >> value) || value >= kNoAuditSession) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

class SystemServiceStopOs final : public ServiceStopOs {
 public:
  explicit SystemServiceStopOs(std::optional<std::filesystem::path> runtime_folder)
      : runtime_folder_(std::move(runtime_folder)) {}

  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::milliseconds wait) override { std::this_thread::sleep_for(wait); }

  std::expected<OsHandle, PipeOpenError> open_service_pipe() override {
    const Result<std::filesystem::path> folder = runtime_folder();
    if (!folder) return std::unexpected(PipeOpenError{PipeOpenFailure::Other, folder.error()});
    const std::string path = pipe_socket_path(*folder).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit too: with Linux's 108-byte sun_path, a path of 107 characters
    // passes and one of 108 is refused.
    if (path.size() >= sizeof(address.sun_path)) {
      return std::unexpected(PipeOpenError{PipeOpenFailure::Other, os_error_text(ENAMETOOLONG)});
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking while connecting, so a full queue answers EAGAIN instead of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::unexpected(PipeOpenError{PipeOpenFailure::Other, os_error_text(errno)});
    int result;
    do {
      result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      // Kept before close, which may set errno itself.
      const int error = errno;
      ::close(fd);
      // ECONNREFUSED is a socket file with no listener behind it, and ENOTDIR a path that runs
      // through something other than a folder; both count as no service, like a missing file.
      const PipeOpenFailure kind = error == ENOENT || error == ECONNREFUSED || error == ENOTDIR ? PipeOpenFailure::NotFound
                                   : error == EAGAIN                                          ? PipeOpenFailure::Busy
                                                                                               : PipeOpenFailure::Other;
      return std::unexpected(PipeOpenError{kind, os_error_text(error)});
    }
    // Only O_NONBLOCK is cleared and the other status flags stay. From here on, reads and writes
    // on the socket wait.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int error = errno;
      ::close(fd);
      return std::unexpected(PipeOpenError{PipeOpenFailure::Other, os_error_text(error)});
    }
    return fd;
  }

  std::expected<PipePeer, std::string> pipe_peer(OsHandle pipe) override {
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(pipe, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return os_failure(errno);
    return PipePeer{static_cast<ProcessId>(peer.pid), static_cast<std::uint32_t>(peer.uid)};
  }

  std::expected<void, std::string> write_request(OsHandle pipe, const Request& request) override {
    return write_request_frame(pipe, request);
  }
  std::expected<Response, std::string> read_response(OsHandle pipe) override { return read_response_frame(pipe); }
  void close_pipe(OsHandle pipe) override { ::close(pipe); }

  std::expected<OsHandle, std::string> open_process(ProcessId pid) override {
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd < 0) return os_failure(errno);
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    // The /proc paths are built from the id, which the descriptor number alone does not give.
    pids_[static_cast<int>(fd)] = pid;
    return static_cast<int>(fd);
  }

  std::expected<bool, std::string> wait_process_end(OsHandle process, std::chrono::milliseconds wait) override {
    auto ended = pidfd_ended_within(process, wait);
    if (!ended) return os_failure(ended.error());
    return *ended;
  }

  std::expected<std::filesystem::path, std::string> process_image(OsHandle process) override {
    // at() throws for a handle that open_process did not give out or that is already closed.
    const std::string link = "/proc/" + std::to_string(pids_.at(process)) + "/exe";
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return os_failure(errno);
    // readlink cuts a long target silently and adds no terminating null. A completely filled
    // buffer is thus taken as cut, and the path is built from the returned length.
    if (static_cast<std::size_t>(length) >= buffer.size()) return os_failure(ENAMETOOLONG);
    // The id could name another process once this one has ended: only a read made while the
    // pidfd still shows it alive names its executable.
    auto ended = pidfd_ended_within(process, std::chrono::milliseconds(0));
    if (!ended) return os_failure(ended.error());
    // The link was read before this look, so a process that ended in between is reported as ESRCH
    // and the path is thrown away.
    if (*ended) return os_failure(ESRCH);
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)));
  }

  // An unreadable or absent sessionid file is not an error here: it comes back as a success
  // holding nullopt.
  std::expected<std::optional<std::uint32_t>, std::string> process_audit_session(OsHandle process) override {
    return audit_session_in("/proc/" + std::to_string(pids_.at(process)) + "/sessionid");
  }

  std::expected<LoginSession, std::string> own_session() override {
    return LoginSession{static_cast<std::uint32_t>(::getuid()), audit_session_in("/proc/self/sessionid")};
  }

  void close_process(OsHandle process) override {
    pids_.erase(process);
    ::close(process);
  }

  std::expected<std::optional<OsHandle>, std::string> open_service_lock() override {
    const Result<std::filesystem::path> folder = runtime_folder();
    if (!folder) return std::unexpected(folder.error());
    // Never created here: a lock file made by the updater would look like a service.
    const int fd = ::open((*folder / kServiceLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      // No lock file is an ordinary answer, an empty optional inside a success. Other failures,
      // such as ELOOP for a link at the name, are errors.
      if (errno == ENOENT) return std::optional<OsHandle>();
      return os_failure(errno);
    }
    return std::optional<OsHandle>(fd);
  }

  std::expected<LockTest, std::string> test_service_lock(OsHandle lock) override {
    for (;;) {
      // LOCK_NB turns a lock held elsewhere into EWOULDBLOCK at once. After Acquired, the lock
      // stays with this open file until it is closed.
      if (::flock(lock, LOCK_EX | LOCK_NB) == 0) return LockTest::Acquired;
      if (errno == EWOULDBLOCK) return LockTest::Held;
      if (errno != EINTR) return os_failure(errno);
    }
  }

  // No explicit unlock is needed: flock's lock goes away when the last descriptor of its open file
  // is closed.
  void close_service_lock(OsHandle lock) override { ::close(lock); }

  std::expected<std::string, long> read_install_root(RegistryView view) override {
    const std::expected<std::string, int> bytes = read_registry_file(local_machine_registry_file());
    // Only a missing hive file reads as "not found" (2); another read failure becomes "access
    // denied" (5), so a caller can tell an absent value from an unknown one.
    if (!bytes) return std::unexpected(bytes.error() == ENOENT ? kWin32FileNotFound : kWin32AccessDenied);
    return install_root_in_document(*bytes, view);
  }

  std::expected<std::filesystem::path, std::string> real_path(const std::filesystem::path& path) override {
    // With a null buffer realpath allocates the result, which is freed below after the copy.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return os_failure(errno);
    std::filesystem::path out(resolved);
    std::free(resolved);
    return out;
  }

  bool is_directory(const std::filesystem::path& path) override {
    std::error_code error;
    // The error_code overload does not throw on a failed lookup: a missing or unreachable path is
    // simply false.
    return std::filesystem::is_directory(path, error);
  }
  bool is_regular_file(const std::filesystem::path& path) override {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  }

  std::expected<std::optional<OsHandle>, std::string> spawn_companion(const std::filesystem::path& companion) override {
    std::string program = companion.string();
    std::string option = "/shutdown";
    // argv needs writable char pointers, so both strings are locals that outlive the spawn call.
    char* argv[] = {program.data(), option.data(), nullptr};
    // Its report line is for whoever started it, not for this updater's reader; its errors stay
    // visible beside this updater's own.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly instead of setting errno.
    if (error != 0) return os_failure(error);
    // Our own unreaped child: its id stays ours until it is waited for.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    // The child is already running here, so this is a success without a handle, not a failed
    // start.
    if (fd < 0) return std::optional<OsHandle>();
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    children_[static_cast<int>(fd)] = pid;
    return std::optional<OsHandle>(static_cast<int>(fd));
  }

  std::expected<bool, std::string> wait_companion(OsHandle companion, std::chrono::milliseconds wait) override {
    // A companion handle is a pidfd as well. Polling it does not reap the child, so its exit
    // status remains for companion_exit_code.
    return wait_process_end(companion, wait);
  }

  std::expected<int, std::string> companion_exit_code(OsHandle companion) override {
    int status = 0;
    pid_t got;
    do {
      // This reaps the child, so a code can be fetched once; a later call for the same handle
      // fails with ECHILD.
      got = ::waitpid(children_.at(companion), &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return os_failure(errno);
    // waitpid gives 0 while the child still runs. EAGAIN reports that rather than waiting, so call
    // this after wait_companion has returned true.
    if (got == 0) return os_failure(EAGAIN);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A companion ended by SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
  }

  void close_companion(OsHandle companion) override {
    children_.erase(companion);
    ::close(companion);
  }

 private:
  // A folder given at construction wins; without one, runtime_dir() is asked on each call and its
  // failure is passed on.
  Result<std::filesystem::path> runtime_folder() const {
    if (runtime_folder_) return *runtime_folder_;
    return runtime_dir();
  }

  std::optional<std::filesystem::path> runtime_folder_;
  // Filled by open_process and erased by close_process before the descriptor is closed, since the
  // kernel may hand the same number out again.
  std::map<OsHandle, ProcessId> pids_;
  // Companions only, kept apart from pids_: these are children of this process, which waitpid
  // requires.
  std::map<OsHandle, pid_t> children_;
};

}  // namespace

std::unique_ptr<ServiceStopOs> make_system_service_stop_os() {
  return std::make_unique<SystemServiceStopOs>(std::nullopt);
}

std::unique_ptr<ServiceStopOs> make_system_service_stop_os(const std::filesystem::path& runtime_folder) {
  return std::make_unique<SystemServiceStopOs>(runtime_folder);
}

}  // namespace tavn::updater
