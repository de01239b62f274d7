#include "platform/process_launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>

extern char** environ;

namespace tavn {
namespace {

struct Children {
  std::mutex mutex;
  std::vector<pid_t> running;
};

Children& children() {
  static Children instance;
  return instance;
}

// Under the children's lock.
void reap_ended(std::vector<pid_t>& running) {
  std::erase_if(running, [](pid_t pid) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || done < 0;
  });
}

}  // namespace

std::expected<void, int> launch_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  const std::string path = program.string();
  std::vector<std::string> owned;
  owned.reserve(arguments.size() + 1);
  owned.push_back(path);
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Children& all = children();
  std::lock_guard lock(all.mutex);
  reap_ended(all.running);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return std::unexpected(error);
  all.running.push_back(pid);
  return {};
}

}  // namespace tavn
