// SPDX-License-Identifier: Apache-2.0
#include "data_files/file_transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::read_file;
using testdata::write_file;

unsigned permissions_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

bool acquired(const FileTransactionOutcome& outcome) { return std::holds_alternative<FileTransactionLock>(outcome); }
bool busy(const FileTransactionOutcome& outcome) { return std::holds_alternative<FileTransactionBusy>(outcome); }
std::string error_of(const FileTransactionOutcome& outcome) {
  const auto* text = std::get_if<std::string>(&outcome);
  return text ? *text : std::string("(no error)");
}

class FileTransaction : public testdata::TempDirTest {};

TEST_F(FileTransaction, LockPathAppendsToTheLastName) {
  EXPECT_EQ(file_transaction_lock_path("/data/settings.json"), fs::path("/data/settings.json.lock"));
  EXPECT_EQ(file_transaction_lock_path("phrases.tsv"), fs::path("phrases.tsv.lock"));
}

TEST_F(FileTransaction, LockInAMissingFolderMakesTheFolderAndAnEmptyLockFileOnly) {
  const fs::path settings = dir_ / "TavnType" / "deeper" / "settings.json";
  {
    FileTransactionOutcome lock = lock_file_transaction(settings, false);
    ASSERT_TRUE(acquired(lock)) << error_of(lock);
    EXPECT_TRUE(fs::is_directory(settings.parent_path()));
    EXPECT_EQ(permissions_of(dir_ / "TavnType"), 0700u);
    EXPECT_EQ(permissions_of(settings.parent_path()), 0700u);
    EXPECT_EQ(permissions_of(dir_ / "TavnType" / "deeper" / "settings.json.lock"), 0600u);
    EXPECT_FALSE(fs::exists(settings));
  }
  // Dropped: the lock file stays, still empty, and can be taken again at once.
  const fs::path lock_file = dir_ / "TavnType" / "deeper" / "settings.json.lock";
  ASSERT_TRUE(fs::exists(lock_file));
  EXPECT_EQ(fs::file_size(lock_file), 0u);
  EXPECT_TRUE(acquired(lock_file_transaction(settings, true)));
  EXPECT_EQ(fs::file_size(lock_file), 0u);
  EXPECT_EQ(fs::directory_iterator(settings.parent_path())->path().filename(), "settings.json.lock");
}

TEST_F(FileTransaction, ALockFileWithContentIsNeitherTruncatedNorWritten) {
  write_file(dir_ / "phrases.tsv.lock", "left by an older version");
  ASSERT_TRUE(acquired(lock_file_transaction(dir_ / "phrases.tsv", false)));
  EXPECT_EQ(read_file(dir_ / "phrases.tsv.lock"), "left by an older version");
}

TEST_F(FileTransaction, FailuresNameTheStepAndTheOsError) {
  write_file(dir_ / "file", "x");
  fs::create_directory(dir_ / "quirks.json.lock");
  struct Case {
    const char* name;
    fs::path data_file;
    std::string error;
  };
  const Case cases[] = {
      {"folder in the way is a file", dir_ / "file" / "settings.json", "创建数据目录失败：Not a directory (os error 20)"},
      {"lock file is a folder", dir_ / "quirks.json", "打开文件事务锁失败：Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool fail_immediately : {false, true}) {
      FileTransactionOutcome outcome = lock_file_transaction(c.data_file, fail_immediately);
      EXPECT_EQ(error_of(outcome), c.error);
    }
  }
}

TEST_F(FileTransaction, ThreadsOfOneProcessTakeTurns) {
  const fs::path settings = dir_ / "settings.json";
  auto first = std::make_optional(lock_file_transaction(settings, false));
  ASSERT_TRUE(acquired(*first));

  // Fail-immediately from another thread: busy, and nothing is left held by the attempt.
  bool other_busy = false;
  std::thread([&] { other_busy = busy(lock_file_transaction(settings, true)); }).join();
  EXPECT_TRUE(other_busy);

  // Waiting from another thread: granted only once the first guard is gone.
  std::atomic<bool> released{false};
  std::atomic<bool> granted{false};
  std::atomic<bool> granted_before_release{false};
  std::thread waiter([&] {
    FileTransactionOutcome lock = lock_file_transaction(settings, false);
    granted_before_release = !released.load();
    granted = acquired(lock);
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(granted.load());
  released = true;
  first.reset();
  waiter.join();
  EXPECT_TRUE(granted.load());
  EXPECT_FALSE(granted_before_release.load());
  EXPECT_EQ(fs::file_size(dir_ / "settings.json.lock"), 0u);
}

TEST_F(FileTransaction, LocksOfDifferentFilesAreIndependent) {
  FileTransactionOutcome settings = lock_file_transaction(dir_ / "settings.json", false);
  ASSERT_TRUE(acquired(settings));
  EXPECT_TRUE(acquired(lock_file_transaction(dir_ / "phrases.tsv", true)));
}

TEST_F(FileTransaction, AMovedGuardKeepsTheLockUntilItsLastOwnerGoes) {
  const fs::path settings = dir_ / "settings.json";
  FileTransactionOutcome outcome = lock_file_transaction(settings, false);
  ASSERT_TRUE(acquired(outcome));
  std::optional<FileTransactionLock> moved(std::move(std::get<FileTransactionLock>(outcome)));
  outcome = FileTransactionBusy{};  // the moved-from guard is gone
  EXPECT_TRUE(busy(lock_file_transaction(settings, true)));
  moved.reset();
  EXPECT_TRUE(acquired(lock_file_transaction(settings, true)));
}

// Reads one byte from fd; false at the end of the pipe.
bool read_byte(int fd) {
  char c;
  return ::read(fd, &c, 1) == 1;
}

TEST_F(FileTransaction, TwoProcessesExcludeEachOtherAndAnEndedHolderReleases) {
  // In a folder that is not there yet: the first to lock makes it.
  const fs::path settings = dir_ / "TavnType" / "settings.json";
  int to_child[2];
  int to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(to_child[1]);
    ::close(to_parent[0]);
    {
      FileTransactionOutcome lock = lock_file_transaction(settings, false);
      if (!acquired(lock)) ::_exit(2);
      if (::write(to_parent[1], "L", 1) != 1) ::_exit(3);
      if (!read_byte(to_child[0])) ::_exit(4);  // held until the parent says
    }
    if (!read_byte(to_child[0])) ::_exit(4);
    FileTransactionOutcome again = lock_file_transaction(settings, false);
    if (!acquired(again)) ::_exit(2);
    if (::write(to_parent[1], "L", 1) != 1) ::_exit(3);
    read_byte(to_child[0]);  // held until the process is killed
    ::_exit(0);
  }
  ::close(to_child[0]);
  ::close(to_parent[1]);

  ASSERT_TRUE(read_byte(to_parent[0]));
  EXPECT_TRUE(busy(lock_file_transaction(settings, true)));
  // Waiting: granted once the child lets go, not before.
  std::atomic<bool> told{false};
  std::thread teller([&] {
    std::this_thread::sleep_for(100ms);
    told = true;
    EXPECT_EQ(::write(to_child[1], "r", 1), 1);
  });
  {
    FileTransactionOutcome mine = lock_file_transaction(settings, false);
    EXPECT_TRUE(acquired(mine));
    EXPECT_TRUE(told.load());
  }
  teller.join();

  // A holder that ends without letting go releases the lock with its process.
  ASSERT_EQ(::write(to_child[1], "g", 1), 1);
  ASSERT_TRUE(read_byte(to_parent[0]));
  EXPECT_TRUE(busy(lock_file_transaction(settings, true)));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(acquired(lock_file_transaction(settings, true)));
  ::close(to_child[1]);
  ::close(to_parent[0]);
  EXPECT_EQ(fs::file_size(dir_ / "TavnType" / "settings.json.lock"), 0u);
  EXPECT_FALSE(fs::exists(settings));
}

TEST_F(FileTransaction, AtomicWriteReplacesWholeContentWithAPrivateFile) {
  struct Case {
    const char* name;
    const char* existing;  // nullptr: no file before
    std::string content;
  };
  const Case cases[] = {
      {"new file", nullptr, "{\"input_language\":\"mvf\"}"},
      {"zero bytes over content", "old content", ""},
      {"zero bytes as a new file", nullptr, ""},
      {"longer over shorter", "x", std::string(100000, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "settings.json";
    fs::remove(target);
    if (c.existing) write_file(target, c.existing);
    Result<void> written = write_file_atomic(target, as_bytes(c.content));
    ASSERT_TRUE(written.has_value()) << written.error();
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(read_file(target), c.content);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
    if (!c.existing) {
      EXPECT_EQ(permissions_of(target), 0600u);
    }
  }
}

TEST_F(FileTransaction, AtomicWriteMakesTheMissingFolders) {
  const fs::path target = dir_ / "TavnType" / "offline" / "state.json";
  ASSERT_TRUE(write_file_atomic(target, as_bytes("{}")).has_value());
  EXPECT_EQ(read_file(target), "{}");
  EXPECT_EQ(permissions_of(dir_ / "TavnType"), 0700u);
  EXPECT_EQ(permissions_of(dir_ / "TavnType" / "offline"), 0700u);
}

TEST_F(FileTransaction, AtomicWriteFailuresAreTheOsErrorAndLeaveNoTemporary) {
  write_file(dir_ / "file", "x");
  // A folder with content in the target's place: the temporary is written, the rename refused.
  fs::create_directory(dir_ / "occupied");
  write_file(dir_ / "occupied" / "inside", "kept");
  struct Case {
    const char* name;
    fs::path target;
    std::string error;
  };
  const Case cases[] = {
      {"folder cannot be made", dir_ / "file" / "settings.json", "Not a directory (os error 20)"},
      {"rename refused", dir_ / "occupied", "Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<void> written = write_file_atomic(c.target, as_bytes("new"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), c.error);
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"file", "occupied"}));
  EXPECT_EQ(read_file(dir_ / "occupied" / "inside"), "kept");
  EXPECT_EQ(read_file(dir_ / "file"), "x");
}

TEST_F(FileTransaction, ConcurrentUnlockedWritesAllSucceedAndOneWholeContentWins) {
  const fs::path target = dir_ / "clipboard.json";
  std::vector<std::string> contents;
  for (int i = 0; i < 8; ++i) contents.push_back(std::string(4096 + i, static_cast<char>('a' + i)));
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (const std::string& content : contents) {
    writers.emplace_back([&, content] {
      for (int round = 0; round < 20; ++round) {
        if (!write_file_atomic(target, as_bytes(content))) ++failures;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_NE(std::find(contents.begin(), contents.end(), read_file(target)), contents.end());
  EXPECT_EQ(entries(), std::vector<std::string>{"clipboard.json"});
}

TEST_F(FileTransaction, ATransactionUnderTheLockLosesNoUpdate) {
  // Counters incremented by read-modify-write from threads and a child process under the lock.
  const fs::path counter = dir_ / "counter.txt";
  ASSERT_TRUE(write_file_atomic(counter, as_bytes("0")).has_value());
  const auto increment = [&](int times) {
    for (int i = 0; i < times; ++i) {
      FileTransactionOutcome lock = lock_file_transaction(counter, false);
      if (!acquired(lock)) return false;
      const int value = std::stoi(read_file(counter));
      if (!write_file_atomic(counter, as_bytes(std::to_string(value + 1)))) return false;
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(increment(100) ? 0 : 1);
  std::vector<std::thread> threads;
  std::atomic<bool> ok{true};
  for (int t = 0; t < 3; ++t) threads.emplace_back([&] { ok = increment(100) && ok; });
  for (std::thread& thread : threads) thread.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(ok.load());
  EXPECT_EQ(read_file(counter), "400");
}

}  // namespace
}  // namespace tavn
