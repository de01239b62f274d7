// SPDX-License-Identifier: Apache-2.0
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// Checks a mutex kept in a lock file, first between two opens in one process, then between a
// parent and its forked child. Each test uses a path under its own temp folder, so no lock
// outlives it. A zero wait stands for a single try, and a failed take carries a code saying why.
class NamedMutex : public testdata::TempDirTest {};

TEST_F(NamedMutex, OneHolderAtATimeWithinTheWait) {
  const auto lock_file = dir_ / "TavnType.Test.lock";
  auto first = take_named_mutex(lock_file, 0ms);
  ASSERT_TRUE(first);
  // Held by another open file of the same process: the wait runs out.
  const auto started = std::chrono::steady_clock::now();
  auto second = take_named_mutex(lock_file, 100ms);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), kNamedMutexTimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
  // Let go while another waits: it gets the mutex within its wait.
  std::thread release([&] {
    std::this_thread::sleep_for(50ms);
    // Moving the holder into a local frees the lock when this thread's lambda ends; `first` itself
    // lives until the test returns and would outlast the 2000ms wait.
    auto dropped = std::move(*first);
  });
  auto third = take_named_mutex(lock_file, 2000ms);
  release.join();
  EXPECT_TRUE(third);
}

TEST_F(NamedMutex, AProcessThatEndsReleasesIt) {
  const auto lock_file = dir_ / "TavnType.Test.lock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = take_named_mutex(lock_file, 0ms);
    char c = held ? 1 : 0;
    (void)::write(ready[1], &c, 1);
    ::usleep(100'000);
    ::_exit(0);  // ends without letting go itself
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  // The child keeps the lock for 100ms after its byte, so a zero wait fails here and the next,
  // longer one succeeds.
  EXPECT_FALSE(take_named_mutex(lock_file, 0ms));
  EXPECT_TRUE(take_named_mutex(lock_file, 2000ms));
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(NamedMutex, ALockFileThatCannotBeMadeIsAnError) {
  auto held = take_named_mutex(dir_ / "missing" / "x.lock", 0ms);
  ASSERT_FALSE(held);
  EXPECT_EQ(held.error(), ENOENT);
}

}  // namespace
}  // namespace tavn
