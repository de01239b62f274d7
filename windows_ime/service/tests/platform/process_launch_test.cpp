// SPDX-License-Identifier: Apache-2.0
#include "platform/process_launch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "eventually/eventually.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// What the started shell saw of itself: its standard input and error and its session, written
// once it is done.
std::string started_shell_report(const testdata::TempDir& folder, const LaunchOptions& options,
                                 std::int64_t& pid) {
  const std::filesystem::path out = folder.file("out");
  // The report is written to a .part file and then renamed, so once `out` exists it is complete.
  // $$ is the shell's own pid, and field 6 of its stat line is the session id.
  const std::string script = "{ readlink /proc/$$/fd/0; readlink /proc/$$/fd/2; cut -d' ' -f6 /proc/$$/stat; } > " +
                             out.string() + ".part && mv " + out.string() + ".part " + out.string();
  const auto started = launch_detached("/bin/sh", {"-c", script}, options);
  EXPECT_TRUE(started.has_value());
  pid = started.value_or(0);
  EXPECT_TRUE(testdata::eventually([&] { return std::filesystem::exists(out); }));
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ProcessLaunch, AProgramStartedInASessionOfItsOwnReadsAndWritesNothingOfItsStarter) {
  testdata::TempDir folder;
  std::int64_t pid = 0;
  const std::string report = started_shell_report(folder, {.new_session = true, .null_stdio = true}, pid);
  // A session's id is the pid of its leader, so the last line matches only if the launched shell
  // itself leads the new session.
  EXPECT_EQ(report, "/dev/null\n/dev/null\n" + std::to_string(pid) + "\n");
  reap_ended_launches();
}

TEST(ProcessLaunch, ByDefaultTheProgramStaysInTheStartersSession) {
  testdata::TempDir folder;
  std::int64_t pid = 0;
  const std::string report = started_shell_report(folder, {}, pid);
  // Just the last line is compared: the first two depend on where the test runner's own input and
  // error go.
  EXPECT_TRUE(report.ends_with("\n" + std::to_string(::getsid(0)) + "\n")) << report;
  EXPECT_NE(pid, 0);
  EXPECT_FALSE(launch_detached("/nonexistent/program", {}).has_value());
}

TEST(ProcessLaunch, TheProgramsOwnNameIsItsPathUnlessOneIsGiven) {
  testdata::TempDir folder;
  const auto first_argument = [&](const LaunchOptions& options) {
    const std::filesystem::path out = folder.file("argv0");
    // The same file serves both calls; left in place, the second would find it at once and read
    // "/bin/sh" again.
    std::filesystem::remove(out);
    // The kernel ends each argument in cmdline with a NUL, so tr turns them into lines and head
    // keeps the first, which is argv[0].
    const std::string script = "tr '\\0' '\\n' < /proc/$$/cmdline | head -n 1 > " + out.string() + ".part && mv " +
                               out.string() + ".part " + out.string();
    EXPECT_TRUE(launch_detached("/bin/sh", {"-c", script}, options).has_value());
    EXPECT_TRUE(testdata::eventually([&] { return std::filesystem::exists(out); }));
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
  };
  EXPECT_EQ(first_argument({}), "/bin/sh");
  EXPECT_EQ(first_argument({.program_name = "tavn_settings"}), "tavn_settings");
  reap_ended_launches();
}

}  // namespace
}  // namespace tavn
