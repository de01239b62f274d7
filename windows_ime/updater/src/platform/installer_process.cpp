// SPDX-License-Identifier: Apache-2.0
#include "platform/installer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "ime_core/platform/os_text.h"
#include "platform/installer_result_line.h"

extern char** environ;

namespace tavn::updater {

namespace {

// Above the standard streams and the two fixed descriptors, so the spawn's dup2 never meets its own
// source and always clears close-on-exec on the copy.
constexpr int kFirstFreeDescriptor = 10;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// More than any result line with its line ends; what comes beyond it is read and dropped.
constexpr std::size_t kResultLineLimit = 64;

// The start of what the child writes on its result pipe, read while it runs so that a child writing
// more than the pipe holds is never left blocked, up to its end or the child's exit, whichever
// comes first: a child of the installer may keep the writing end open long after.
class ResultPipeReader {
 public:
  explicit ResultPipeReader(int fd) : fd_(fd) { ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK); }

  // Reads what is there now; open() turns false once every writing end is closed.
  void drain() {
    while (open_) {
      const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return;  // nothing more for now
      open_ = got > 0;
      const auto bytes = static_cast<std::size_t>(std::max<ssize_t>(got, 0));
      const std::size_t room = kResultLineLimit - std::min(kResultLineLimit, line_.size());
      line_.append(buffer_, std::min(room, bytes));
      overlong_ = overlong_ || bytes > room;
    }
  }

  int fd() const { return fd_; }
  bool open() const { return open_; }
  // A line cut at the limit is no line: its start alone could read as another code.
  std::optional<std::uint32_t> result() const {
    if (overlong_) return std::nullopt;
    return parse_installer_result_line(line_);
  }

 private:
  int fd_;
  bool open_ = true;
  bool overlong_ = false;
  std::string line_;
  char buffer_[16'384];
};

// How often the child is looked at when no process descriptor can tell of its exit.
constexpr int kExitCheckMs = 50;

// Waits for pid to end while the pipe is read; the wait status, or the errno of a failed wait.
std::expected<int, int> wait_reading(pid_t pid, ResultPipeReader& pipe) {
  Descriptor exit_signal(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, pipe.open() ? WNOHANG : 0);
    if (got == pid) {
      pipe.drain();
      return status;
    }
    if (got < 0 && errno != EINTR) return std::unexpected(errno);
    if (!pipe.open()) continue;
    pollfd watched[2] = {{pipe.fd(), POLLIN, 0}, {exit_signal.get(), POLLIN, 0}};
    const int count = exit_signal.get() >= 0 ? 2 : 1;
    if (::poll(watched, count, exit_signal.get() >= 0 ? -1 : kExitCheckMs) < 0 && errno != EINTR) {
      return std::unexpected(errno);
    }
    if (watched[0].revents != 0) pipe.drain();
  }
}

std::unexpected<InstallerStartError> start_failure(bool started, int error) {
  return std::unexpected(InstallerStartError{started, os_error_text(error)});
}

}  // namespace

std::string inherited_package_path() { return "/proc/self/fd/" + std::to_string(kInstallerPackageFd); }

std::expected<std::uint32_t, InstallerStartError> run_installer_process(const std::filesystem::path& program,
                                                                        const std::vector<std::string>& arguments,
                                                                        const PackageFile& package) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return start_failure(false, errno);
  Descriptor reading(ends[0]);
  Descriptor writing(::fcntl(ends[1], F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
  ::close(ends[1]);
  Descriptor package_copy(::fcntl(package.descriptor(), F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
  if (writing.get() < 0 || package_copy.get() < 0) return start_failure(false, errno);

  SpawnActions actions;
  ::posix_spawn_file_actions_adddup2(actions.get(), writing.get(), kInstallerResultFd);
  ::posix_spawn_file_actions_adddup2(actions.get(), package_copy.get(), kInstallerPackageFd);

  std::string program_text = program.string();
  std::vector<std::string> texts = arguments;
  std::vector<char*> argv{program_text.data()};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (const int error = ::posix_spawn(&pid, program_text.c_str(), actions.get(), nullptr, argv.data(), environ);
      error != 0) {
    return start_failure(false, error);
  }
  writing.reset();
  package_copy.reset();

  ResultPipeReader pipe(reading.get());
  const std::expected<int, int> waited = wait_reading(pid, pipe);
  if (!waited) return start_failure(true, waited.error());
  const int status = *waited;
  if (const std::optional<std::uint32_t> reported = pipe.result()) return *reported;
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  return static_cast<std::uint32_t>(128 + WTERMSIG(status));
}

bool is_executable_file(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace tavn::updater
