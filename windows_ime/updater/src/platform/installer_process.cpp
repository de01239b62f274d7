#include "platform/installer_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What the child left in the pipe; never waits, since a child of the installer may still hold the
// writing end.
std::optional<std::uint32_t> read_result_line(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string line;
  char buffer[64];
  while (line.size() < 64) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  return parse_installer_result_line(line);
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

  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return start_failure(true, errno);
  if (const std::optional<std::uint32_t> reported = read_result_line(reading.get())) return *reported;
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  return static_cast<std::uint32_t>(128 + WTERMSIG(status));
}

bool is_executable_file(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace tavn::updater
