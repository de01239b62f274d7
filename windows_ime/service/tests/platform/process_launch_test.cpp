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
  EXPECT_EQ(report, "/dev/null\n/dev/null\n" + std::to_string(pid) + "\n");
  reap_ended_launches();
}

TEST(ProcessLaunch, ByDefaultTheProgramStaysInTheStartersSession) {
  testdata::TempDir folder;
  std::int64_t pid = 0;
  const std::string report = started_shell_report(folder, {}, pid);
  EXPECT_TRUE(report.ends_with("\n" + std::to_string(::getsid(0)) + "\n")) << report;
  EXPECT_NE(pid, 0);
  EXPECT_FALSE(launch_detached("/nonexistent/program", {}).has_value());
}

}  // namespace
}  // namespace tavn
