#include "platform/started_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace tavn::settings_platform {

std::expected<std::optional<int>, int> StartedProgram::exit_code_if_ended() {
  if (ended_) return ended_;
  siginfo_t info{};
  for (;;) {
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(process_.get()), &info, WEXITED | WNOHANG) == 0) break;
    if (errno != EINTR) return std::unexpected(errno);
  }
  if (info.si_pid == 0) return std::optional<int>();
  ended_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return ended_;
}

std::expected<StartedProgram, int> start_program(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program_text = program.string();
  argv.push_back(program_text.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (const int error = ::posix_spawnattr_init(&attributes); error != 0) return std::unexpected(error);
  int error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  if (error == 0) error = ::posix_spawn(&pid, program_text.c_str(), nullptr, &attributes, argv.data(), environ);
  (void)::posix_spawnattr_destroy(&attributes);
  if (error != 0) return std::unexpected(error);
  // The child is ours and not yet reaped, so its pid still names it here.
  UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!process) {
    const int open_error = errno;
    int status = 0;
    (void)::waitpid(pid, &status, WNOHANG);
    return std::unexpected(open_error);
  }
  return StartedProgram(std::move(process));
}

}  // namespace tavn::settings_platform
