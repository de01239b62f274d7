// SPDX-License-Identifier: Apache-2.0
#include "platform/process_launch.h"

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>

// Starts programs with posix_spawn and keeps their process ids in one process-wide list, so that
// they can be reaped later without blocking. A launch builds argv and the spawn settings first,
// then under the list's mutex reaps what has ended, spawns, and records the new id. The same mutex
// guards a reap asked for on its own.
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
  // With WNOHANG, waitpid gives 0 for a child still running, which stays listed. Its own pid means
  // it was reaped just now, and a negative result means there is no such child left to wait for;
  // both drop the entry, so a reused pid is not waited for later.
  std::erase_if(running, [](pid_t pid) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || done < 0;
  });
}

// The attributes of the options; a failure to set one is the start's failure.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  // A copy would destroy the same attributes and file actions twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int apply(const LaunchOptions& options) {
    if (options.new_session) {
      // This call replaces the whole flag set, so a further flag has to be combined with this one
      // in the same call.
      if (const int error = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID); error != 0) return error;
    }
    if (options.null_stdio) {
      for (int fd : {0, 1, 2}) {
        // The open happens in the child, onto exactly this descriptor number, so the starter's own
        // streams are untouched.
        const int error = posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        if (error != 0) return error;
      }
    }
    return 0;
  }
  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::expected<std::int64_t, int> launch_detached(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments,
                                                 const LaunchOptions& options) {
  const std::string path = program.string();
  std::vector<std::string> owned;
  owned.reserve(arguments.size() + 1);
  owned.push_back(options.program_name.empty() ? path : options.program_name);
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  // argv points into the strings of owned, so owned must neither change nor go away before
  // posix_spawn returns.
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (const int error = setup.apply(options); error != 0) return std::unexpected(error);
  Children& all = children();
  std::lock_guard lock(all.mutex);
  reap_ended(all.running);
  pid_t pid = 0;
  // The program run is always path; program_name changes only argv[0]. posix_spawn returns its
  // error number directly, so errno is not consulted.
  const int error = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attributes(), argv.data(), environ);
  if (error != 0) return std::unexpected(error);
  all.running.push_back(pid);
  return static_cast<std::int64_t>(pid);
}

void reap_ended_launches() {
  Children& all = children();
  std::lock_guard lock(all.mutex);
  reap_ended(all.running);
}

}  // namespace tavn
