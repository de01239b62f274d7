// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

// Starts child programs with posix_spawn and afterwards waits for, polls or kills them by pid.
// spawn_child_process connects the child's input and output to two pipes and hands the parent the
// opposite ends; spawn_quiet_process points all three standard streams at /dev/null and returns
// just the pid. Either way the caller has to collect the exit through wait_child_process or
// poll_child_process, or the ended child remains as a zombie. The environ declared here passes the
// parent's environment on.
extern char** environ;

namespace tavn {
namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Result<Pipe> make_pipe() {
  // Close-on-exec from the start: a program another thread spawns meanwhile must not hold our
  // ends, or closing the input would never reach the child.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(os_text(errno));
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Exactly one half carries the result: exit code 3 gives {3, 0}, and death by SIGKILL gives {0,
// 9}. A zero code alone therefore does not mean success.
ChildExit exit_of(int status) {
  if (WIFSIGNALED(status)) return {0, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

Result<std::optional<ChildExit>> wait_for(std::int64_t pid, int options) {
  int status = 0;
  pid_t ended;
  do {
    ended = ::waitpid(static_cast<pid_t>(pid), &status, options);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) return fail(os_text(errno));
  // waitpid answers 0 only under WNOHANG, when the child is still running. Once an exit has been
  // returned the child is reaped, and its pid must not be waited for again.
  if (ended == 0) return std::nullopt;
  return exit_of(status);
}

// The pointers refer to the strings in the same object, so fill_argv runs once the object is in
// its final place, and the strings must not change afterwards.
struct ArgumentVector {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<char*> pointers;
};

void fill_argv(ArgumentVector& argv) {
  argv.pointers.push_back(argv.program.data());
  for (std::string& argument : argv.arguments) argv.pointers.push_back(argument.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.pointers.push_back(nullptr);
}

}  // namespace

Result<ChildProcess> spawn_child_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
  return spawn_child_process(program, arguments, ChildSpawn{});
}

Result<ChildProcess> spawn_child_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments, const ChildSpawn& how) {
  auto input = make_pipe();
  if (!input) return std::unexpected(input.error());
  auto output = make_pipe();
  if (!output) return std::unexpected(output.error());

  // A given name replaces only argv[0]; the file that runs is still the one in path.
  ArgumentVector argv{how.name.empty() ? program.string() : how.name, arguments, {}};
  fill_argv(argv);
  const std::string path = program.string();

  posix_spawn_file_actions_t actions;
  if (int error = ::posix_spawn_file_actions_init(&actions); error != 0) return fail(os_text(error));
  // dup2 clears close-on-exec on the child's copies only.
  int error = ::posix_spawn_file_actions_adddup2(&actions, input->read.get(), STDIN_FILENO);
  // Each step runs only if the earlier ones succeeded, so every outcome reaches the single destroy
  // call below.
  if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output->write.get(), STDOUT_FILENO);
  if (error == 0 && how.discard_errors) {
    error = ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  // The posix_spawn family returns the error number itself, so errno is not consulted.
  if (error == 0) error = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.pointers.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return fail(os_text(error));
  return ChildProcess{pid, std::move(input->write), std::move(output->read)};
}

Result<std::int64_t> spawn_quiet_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
  ArgumentVector argv{program.string(), arguments, {}};
  fill_argv(argv);
  posix_spawn_file_actions_t actions;
  if (int error = ::posix_spawn_file_actions_init(&actions); error != 0) return fail(os_text(error));
  int error = 0;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (error == 0) error = ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (error == 0) error = ::posix_spawn(&pid, argv.program.c_str(), &actions, nullptr, argv.pointers.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return fail(os_text(error));
  return std::int64_t{pid};
}

Result<ChildExit> wait_child_process(std::int64_t pid) {
  auto ended = wait_for(pid, 0);
  if (!ended) return std::unexpected(ended.error());
  // Without WNOHANG waitpid does not answer 0, so the inner optional is filled and can be
  // dereferenced too.
  return **ended;
}

Result<std::optional<ChildExit>> poll_child_process(std::int64_t pid) { return wait_for(pid, WNOHANG); }

// This only sends the signal; the child still has to be waited for.
Result<void> kill_child_process(std::int64_t pid) {
  if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return fail(os_text(errno));
  return {};
}

}  // namespace tavn
