// SPDX-License-Identifier: Apache-2.0
// The new version's program as the update starts it: its own session, its arguments as given, its
// end seen through the process descriptor without waiting, and reaped once.
#include "platform/started_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tavn::settings_platform {
namespace {

// Polls until the program ends (at most 10 s).
std::optional<int> wait_end(StartedProgram& program) {
  for (int i = 0; i < 1000; ++i) {
    auto ended = program.exit_code_if_ended();
    if (!ended) ADD_FAILURE() << "waitid failed: " << ended.error();
    if (!ended || *ended) return ended ? *ended : std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(StartedProgram, ItsEndIsSeenWithoutWaitingAndKeptOnceReaped) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int code;
  } cases[] = {
      {"exit 3", {"-c", "exit 3"}, 3},
      {"exit 0", {"-c", "exit 0"}, 0},
      // The arguments arrive as given, with no shell splitting them again.
      {"arguments as given", {"-c", "[ \"$1\" = 'a b' ] && [ \"$2\" = '--page' ] && exit 9", "sh", "a b", "--page"}, 9},
      // Its session is its own: the session id in /proc/<pid>/stat is its pid.
      {"new session", {"-c", "set -- $(cat /proc/$$/stat); [ \"$6\" = \"$$\" ] && exit 7"}, 7},
      {"killed", {"-c", "kill -9 $$"}, 128 + 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto started = start_program("/bin/sh", c.arguments);
    ASSERT_TRUE(started.has_value()) << started.error();
    EXPECT_EQ(wait_end(*started), c.code);
    const auto again = started->exit_code_if_ended();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, c.code);
  }
}

TEST(StartedProgram, ARunningProgramIsReportedRunning) {
  auto started = start_program("/bin/sh", {"-c", "sleep 0.5"});
  ASSERT_TRUE(started.has_value());
  const auto now = started->exit_code_if_ended();
  ASSERT_TRUE(now.has_value());
  EXPECT_FALSE(now->has_value());
  EXPECT_EQ(wait_end(*started), 0);
}

// Still running when its watcher goes, the program is reaped once it ends: no zombie of this
// process is left behind (/proc/<pid> is gone, not in state Z).
TEST(StartedProgram, AProgramLeftRunningIsReapedWhenItEnds) {
  int pid = -1;
  {
    auto started = start_program("/bin/sh", {"-c", "sleep 0.2"});
    ASSERT_TRUE(started.has_value());
    pid = started->pid();
  }
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  for (int i = 0; i < 500 && std::filesystem::exists(proc); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "left as a zombie";
}

TEST(StartedProgram, AMissingProgramIsNotStarted) {
  const auto started = start_program("/nonexistent/tavn_settings", {"--page", "about"});
  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error(), ENOENT);
}

}  // namespace
}  // namespace tavn::settings_platform
