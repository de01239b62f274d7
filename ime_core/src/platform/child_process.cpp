#include "ime_core/platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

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
  if (ended == 0) return std::nullopt;
  return exit_of(status);
}

}  // namespace

Result<ChildProcess> spawn_child_process(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
  auto input = make_pipe();
  if (!input) return std::unexpected(input.error());
  auto output = make_pipe();
  if (!output) return std::unexpected(output.error());

  std::vector<char*> argv;
  std::string program_text = program.string();
  argv.push_back(program_text.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (int error = ::posix_spawn_file_actions_init(&actions); error != 0) return fail(os_text(error));
  // dup2 clears close-on-exec on the child's copies only.
  int error = ::posix_spawn_file_actions_adddup2(&actions, input->read.get(), STDIN_FILENO);
  if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output->write.get(), STDOUT_FILENO);
  pid_t pid = -1;
  if (error == 0) error = ::posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return fail(os_text(error));
  return ChildProcess{pid, std::move(input->write), std::move(output->read)};
}

Result<ChildExit> wait_child_process(std::int64_t pid) {
  auto ended = wait_for(pid, 0);
  if (!ended) return std::unexpected(ended.error());
  return **ended;
}

Result<std::optional<ChildExit>> poll_child_process(std::int64_t pid) { return wait_for(pid, WNOHANG); }

}  // namespace tavn
