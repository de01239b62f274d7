// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Checks that file locks exclude other holders within a thread, between threads and between
// processes, and that they go away on unlock, destruction and move assignment. Each holder opens
// the same lock file on its own, and conflicts arise between these separate openings. Taking a
// busy lock with the try form gives false, while the blocking form waits; an unlock or a closed
// holder lets the next one in.
class FileLockTest : public testdata::TempDirTest {
 protected:
  // Every call opens the file anew, so two results compete with each other even in one thread. A
  // failed open is reported before the value is taken out.
  FileLock open_lock() {
    Result<FileLock> lock = FileLock::open(dir_ / "TavnType_Dictionary_v1.lock");
    EXPECT_TRUE(lock.has_value()) << lock.error();
    return std::move(*lock);
  }
};

TEST_F(FileLockTest, OpenCreatesTheFileAndReportsErrors) {
  FileLock lock = open_lock();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "TavnType_Dictionary_v1.lock"));
  // The lock file is created when missing, but not the directory it should lie in.
  EXPECT_EQ(FileLock::open(dir_ / "missing" / "x.lock").error(), "No such file or directory");
}

TEST_F(FileLockTest, ErrnoFormsGiveTheCode) {
  auto missing = FileLock::open_or_errno(dir_ / "missing" / "x.lock");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), ENOENT);
  auto first = FileLock::open_or_errno(dir_ / "x.lock");
  auto second = FileLock::open_or_errno(dir_ / "x.lock");
  ASSERT_TRUE(first.has_value() && second.has_value());
  ASSERT_TRUE(first->lock_exclusive_or_errno().has_value());
  // A busy lock is a successful answer of false; errors stay separate from it.
  EXPECT_EQ(second->try_lock_exclusive_or_errno(), false);
  ASSERT_TRUE(first->unlock().has_value());
  EXPECT_EQ(second->try_lock_exclusive_or_errno(), true);
}

// Links at the lock's name: followed by default (the target is made when missing), refused with
// ELOOP when the caller asks, the target then neither made nor opened.
TEST_F(FileLockTest, ALinkAtTheNameIsFollowedOrRefusedAsAsked) {
  const struct {
    const char* name;
    LockFileLinks links;
    bool opened;
  } cases[] = {
      {"followed", LockFileLinks::Follow, true},
      {"refused", LockFileLinks::Refuse, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path target = dir_ / (std::string(c.name) + ".target");
    const std::filesystem::path link = dir_ / (std::string(c.name) + ".lock");
    // The target does not exist yet, so whether it exists afterwards shows if the open went
    // through the link.
    std::filesystem::create_symlink(target, link);
    auto lock = FileLock::open_or_errno(link, c.links);
    ASSERT_EQ(lock.has_value(), c.opened);
    if (!c.opened) {
      EXPECT_EQ(lock.error(), ELOOP);
    }
    EXPECT_EQ(std::filesystem::exists(target), c.opened);
  }
}

TEST_F(FileLockTest, TwoHoldersInOneThreadExcludeEachOther) {
  FileLock first = open_lock();
  FileLock second = open_lock();
  ASSERT_TRUE(first.lock_exclusive().has_value());
  EXPECT_EQ(second.try_lock_exclusive(), false);
  // A third holder opening and closing the same file must not drop the first one's lock, as
  // closing any descriptor does with classic fcntl locks.
  { FileLock passer_by = open_lock(); }
  EXPECT_EQ(second.try_lock_exclusive(), false);
  ASSERT_TRUE(first.unlock().has_value());
  EXPECT_EQ(second.try_lock_exclusive(), true);
}

TEST_F(FileLockTest, SharedHoldersCoexistAndKeepExclusiveOut) {
  FileLock reader_a = open_lock();
  FileLock reader_b = open_lock();
  FileLock writer = open_lock();
  ASSERT_TRUE(reader_a.lock_shared().has_value());
  ASSERT_TRUE(reader_b.lock_shared().has_value());
  // One shared holder is enough to keep the writer out, so the first unlock changes nothing and
  // only the second lets it in.
  EXPECT_EQ(writer.try_lock_exclusive(), false);
  ASSERT_TRUE(reader_a.unlock().has_value());
  EXPECT_EQ(writer.try_lock_exclusive(), false);
  ASSERT_TRUE(reader_b.unlock().has_value());
  EXPECT_EQ(writer.try_lock_exclusive(), true);
}

TEST_F(FileLockTest, DestructionAndMoveRelease) {
  FileLock other = open_lock();
  {
    FileLock held = open_lock();
    ASSERT_TRUE(held.lock_exclusive().has_value());
    FileLock moved = std::move(held);
    // The lock went along with the move; it belongs to the open file, not to the object that took
    // it.
    EXPECT_EQ(other.try_lock_exclusive(), false);
    // Assigning over a holder closes its file and so releases its lock.
    moved = open_lock();
    // The newly assigned holder has opened the file but not locked it.
    EXPECT_EQ(other.try_lock_exclusive(), true);
    // Must come before the next line, which would otherwise block forever on a lock held by the
    // same thread.
    ASSERT_TRUE(other.unlock().has_value());
    ASSERT_TRUE(moved.lock_exclusive().has_value());
  }
  // Leaving the block destroyed the holder, which releases the lock without an unlock call.
  EXPECT_EQ(other.try_lock_exclusive(), true);
}

TEST_F(FileLockTest, ThreadsWithTheirOwnLocksExcludeEachOther) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  // A plain int on purpose: the file lock alone keeps the threads' updates apart.
  int unguarded_counter = 0;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      FileLock lock = open_lock();
      // Holds the threads until all four have opened their lock, so that they really compete.
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        // Leaving early makes the final count fall short, so a failed lock still fails the test.
        if (!lock.lock_exclusive()) return;
        // fetch_add gives the count before the addition; anything but 0 means another thread is
        // inside.
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        int seen = unguarded_counter;
        // Widens the gap between read and write. If two threads got in together, both could read 5
        // and both write 6, losing a round.
        std::this_thread::yield();
        unguarded_counter = seen + 1;
        inside.fetch_sub(1);
        if (!lock.unlock()) return;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  // 4 threads with 200 rounds each give 800.
  EXPECT_EQ(unguarded_counter, kThreads * kRounds);
}

TEST_F(FileLockTest, ProcessesExcludeEachOther) {
  FileLock parent = open_lock();
  ASSERT_TRUE(parent.lock_exclusive().has_value());
  std::filesystem::path marker = dir_ / "marker";

  int to_parent[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(to_parent[0]);
    // Opened anew in the child, since the copy inherited through fork belongs to the same open
    // file as the parent's lock and would not conflict with it.
    Result<FileLock> lock = FileLock::open(dir_ / "TavnType_Dictionary_v1.lock");
    // _exit leaves without running the destructors and test reporting that fork copied. Code 2
    // stands for a failed call, 1 for a lock granted too early.
    if (!lock) ::_exit(2);
    Result<bool> got = lock->try_lock_exclusive();
    // 'b' is sent only for a clean "busy" answer; a granted lock and an error both give 'x'.
    char busy = got.has_value() && !*got ? 'b' : 'x';
    if (::write(to_parent[1], &busy, 1) != 1) ::_exit(2);
    if (!lock->lock_exclusive()) ::_exit(2);
    // Granted only after the parent let go, so its marker must already be there.
    ::_exit(std::filesystem::exists(marker) ? 0 : 1);
  }
  ::close(to_parent[1]);
  char busy = 0;
  // Waits until the child has tried the lock. The parent's write end is already closed, so a child
  // that dies early gives 0 here instead of a hang.
  ASSERT_EQ(::read(to_parent[0], &busy, 1), 1);
  ::close(to_parent[0]);
  EXPECT_EQ(busy, 'b') << "the child got the lock while the parent held it";
  // Give a wrongly granted blocking lock in the child a moment to show before the marker appears.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  { std::ofstream(marker) << "parent done"; }
  // Only after the marker is written, because the child takes its presence as proof that it
  // waited.
  ASSERT_TRUE(parent.unlock().has_value());

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's blocking lock did not wait for the parent";
}

}  // namespace
}  // namespace tavn
