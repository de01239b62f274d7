// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/process.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>

#include <string>
#include <thread>

#include "ime_core/platform/child_process.h"

namespace tavn {
namespace {

// Checks environment lookup, the path of the running program, whether a pid is in use, and thread
// names, all against the live system. The environment test clears its variable before and after,
// since the environment is shared by the whole process.
TEST(Environment, ValueIsAbsentSetOrEmpty) {
  constexpr const char* kName = "TAVN_PLATFORM_TEST_VARIABLE";
  ::unsetenv(kName);
  EXPECT_EQ(environment_value(kName), std::nullopt);
  ASSERT_EQ(::setenv(kName, "/some/where with spaces", 1), 0);
  EXPECT_EQ(environment_value(kName), std::optional<std::string>("/some/where with spaces"));
  // Set but empty is still set; whether that counts as unset is the caller's rule.
  ASSERT_EQ(::setenv(kName, "", 1), 0);
  EXPECT_EQ(environment_value(kName), std::optional<std::string>(""));
  ::unsetenv(kName);
  EXPECT_EQ(environment_value(kName), std::nullopt);
}

TEST(Process, ExecutablePathIsThisProgramsFile) {
  auto exe = current_executable_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(exe->is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(*exe));
  // This is the file name of the test program itself, so renaming the build target means changing
  // it here.
  EXPECT_EQ(exe->filename(), "ime_core_platform_tests");
}

TEST(Process, RunningIsTheProcessesThatExistNow) {
  EXPECT_TRUE(process_is_running(current_process_id()));
  // The init process of the namespace, which this process may not signal.
  EXPECT_TRUE(process_is_running(1));
  auto child = spawn_child_process("/bin/true", {});
  ASSERT_TRUE(child.has_value()) << child.error();
  // Until it is waited for, an ended child keeps its pid as a zombie.
  ASSERT_TRUE(wait_child_process(child->pid).has_value());
  EXPECT_FALSE(process_is_running(child->pid));
  // To kill(), 0 and -1 mean groups of processes rather than one, and 1 << 40 cut to 32 bits would
  // become 0; none of them may count as a running process.
  for (const std::int64_t none : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40}) {
    EXPECT_FALSE(process_is_running(none)) << none;
  }
}

std::string name_seen_in(const std::string& name) {
  std::string seen;
  // A thread of its own keeps the test runner's name unchanged, and join() finishes the write to
  // seen before it is returned.
  std::thread([&] {
    name_current_thread("before");
    name_current_thread(name);
    char buffer[64] = {};
    if (::pthread_getname_np(::pthread_self(), buffer, sizeof buffer) == 0) seen = buffer;
  }).join();
  return seen;
}

TEST(ThreadName, FifteenBytesAreSetAndALongerNameLeavesTheOldOne) {
  // Linux allows 16 bytes with the closing null. This name has 15, the next 4 characters of 3
  // bytes each, so 12, and the last 16, which is refused and leaves "before".
  EXPECT_EQ(name_seen_in("ime-pack-verify"), "ime-pack-verify");
  EXPECT_EQ(name_seen_in("词库校验"), "词库校验");
  EXPECT_EQ(name_seen_in("a-name-of-16-byt"), "before");
}

}  // namespace
}  // namespace tavn
