// SPDX-License-Identifier: Apache-2.0
#include "platform/started_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

// Starts a program in a session of its own and later tells whether it has ended and how. The start
// yields a pid and, where the kernel offers it, a process descriptor; both go into an object that
// asks without blocking and remembers the first exit code it gets. If that object is destroyed
// before an end was seen, a detached thread takes over the waiting.
extern char** environ;

namespace tavn::settings_platform {

namespace {

// waitid on the process descriptor, else on the pid.
int wait_for(const UniqueFd& process, int pid, siginfo_t& info, int options) {
  for (;;) {
    const int done = process ? ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(process.get()), &info, options)
                             : ::waitid(P_PID, static_cast<id_t>(pid), &info, options);
    if (done == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

// The pid of -1 left behind makes the destructor of the moved-from object return at once, so only
// one object ever waits for the child.
StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : process_(std::move(other.process_)), pid_(std::exchange(other.pid_, -1)), ended_(other.ended_) {}

StartedProgram::~StartedProgram() {
  if (pid_ < 0 || ended_) return;
  try {
    std::thread([process = std::move(process_), pid = pid_] {
      siginfo_t info{};
      (void)wait_for(process, pid, info, WEXITED);
    }).detach();
  } catch (...) {
    // No thread: the program runs on and is reaped when this process ends.
  }
}

std::expected<std::optional<int>, int> StartedProgram::exit_code_if_ended() {
  // The first successful wait reaps the child and a second one would fail, so later calls answer
  // from the stored code.
  if (ended_) return ended_;
  siginfo_t info{};
  if (const int error = wait_for(process_, pid_, info, WEXITED | WNOHANG); error != 0) return std::unexpected(error);
  // With WNOHANG waitid also returns 0 when nothing has ended; the zeroed si_pid is what tells the
  // two apart.
  if (info.si_pid == 0) return std::optional<int>();
  // An exit with status 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  ended_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return ended_;
}

std::expected<StartedProgram, int> start_program(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program_text = program.string();
  argv.push_back(program_text.data());
  // The argument array needs writable char pointers, so it points into these copies, which must
  // stay unchanged until the spawn returns.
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
  return StartedProgram(std::move(process), pid);
}

}  // namespace tavn::settings_platform
