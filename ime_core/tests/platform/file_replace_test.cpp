// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/platform/process.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Replaces files on disk and checks that a target ends up with either its complete new content or
// its old one, with no temporary left beside it. The fixture gives a test its own folder as dir_,
// and entries() lists that folder sorted, so a leftover temporary shows up as an extra name.
// Failures are provoked with real conditions: a missing parent, a folder in the target's place, a
// file size limit, taken names and a failing suffix source. The plain calls report the system's
// message text, the _or_errno form the error number.
class FileReplace : public testdata::TempDirTest {};

TEST_F(FileReplace, WriteAtomicallyCreatesOrReplacesAndLeavesNoTemporary) {
  struct Case {
    const char* name;
    bool existing;
    std::string content;
  };
  const Case cases[] = {
      {"new file", false, "first"},
      {"replaces longer file", true, "short"},
      {"empty content", true, ""},
      {"large content", true, std::string(1 << 20, 'x') + "end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path target = dir_ / "settings.json";
    // Removing the target first keeps the file of the previous case from standing in for the
    // existing one.
    std::filesystem::remove(target);
    // The old text is 49 bytes. Written over in place without truncation, "short" would change 5
    // of them and leave a 44 byte tail, which the content check below would catch.
    if (c.existing) testdata::write_file(target, "an older and much longer content than the new one");
    Result<void> written = write_file_atomically(target, as_bytes(c.content));
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(testdata::read_file(target), c.content);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
  }
}

TEST_F(FileReplace, WriteAtomicallyAppliesTheModeFromTheStart) {
  std::filesystem::path target = dir_ / "key";
  ASSERT_TRUE(write_file_atomically(target, as_bytes("secret"), 0600).has_value());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // st_mode also holds the file type, so the mask keeps the nine permission bits. 0600 has no
  // group or other bits, so a umask such as 022 takes nothing from it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileReplace, WriteIntoMissingFolderFails) {
  Result<void> written = write_file_atomically(dir_ / "missing" / "file", as_bytes("data"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "No such file or directory");
  // The missing parent must not be created as a side effect either.
  EXPECT_TRUE(entries().empty());
}

TEST_F(FileReplace, FailedRenameRemovesTheTemporaryAndKeepsTheTarget) {
  // A folder in the target's place: the temporary is written, then the rename is refused.
  std::filesystem::path target = dir_ / "occupied";
  std::filesystem::create_directory(target);
  // The file inside shows that the folder was neither emptied nor removed to make room for the
  // rename.
  testdata::write_file(target / "inside", "kept");
  Result<void> written = write_file_atomically(target, as_bytes("data"));
  ASSERT_FALSE(written.has_value());
  // Only the presence of a message is checked, not which error the refused rename gives.
  EXPECT_FALSE(written.error().empty());
  EXPECT_EQ(entries(), std::vector<std::string>{"occupied"});
  EXPECT_EQ(testdata::read_file(target / "inside"), "kept");
}

TEST_F(FileReplace, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  std::filesystem::path target = dir_ / "data.bin";
  testdata::write_file(target, "old content");
  // The write runs in a child whose file size limit is below the new content, so write() fails
  // part way with EFBIG.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The limit and the ignored signal end with the child, so later tests are not affected. The
  // child reports through its exit code and leaves with _exit, so it never returns into the test
  // runner as a second copy.
  if (child == 0) {
    // By default SIGXFSZ kills the process that passes the limit. Ignored, it lets write() return
    // the error to the code under test.
    std::signal(SIGXFSZ, SIG_IGN);
    // The content is 65536 bytes against a limit of 4096, so some bytes reach the temporary before
    // a write is refused.
    rlimit limit{4096, 4096};
    // Exit code 2 tells a failed setup apart from 1, a wrong result of the write.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    std::string content(64 * 1024, 'n');
    Result<void> written = write_file_atomically(target, as_bytes(content));
    ::_exit(!written && written.error() == "File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit; a child killed by a signal fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report \"File too large\"";
  EXPECT_EQ(testdata::read_file(target), "old content");
  EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(FileReplace, TakenTemporaryNamesArePassedOverAndLeftUntouched) {
  std::filesystem::path target = dir_ / "settings.json";
  testdata::write_file(target, "old");
  // A stray temporary from a crash, and a link to a file outside placed at the next name: neither
  // is opened, written or removed.
  const std::string stem = ".settings.json." + std::to_string(current_process_id()) + ".";
  testdata::write_file(dir_ / (stem + "a.tmp"), "stray");
  testdata::write_file(dir_ / "outside", "not to be written");
  // An open that followed this link would write the new content into "outside", which is why that
  // file is read back below.
  std::filesystem::create_symlink(dir_ / "outside", dir_ / (stem + "b.tmp"));
  std::vector<std::string> tried;
  const char* suffixes[] = {"a", "b", "c"};
  const TempSuffixSource source = [&]() -> std::expected<std::string, int> {
    // The number of earlier calls picks the suffix, so the first three calls give a, b and c.
    tried.push_back(suffixes[tried.size()]);
    return tried.back();
  };
  auto written = write_file_atomically_or_errno(target, as_bytes("new"), 0600, source);
  ASSERT_TRUE(written.has_value()) << written.error();
  // Two names were taken, so exactly three suffixes are drawn: the writer asks for another after a
  // taken name and stops at the first free one.
  EXPECT_EQ(tried, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(testdata::read_file(target), "new");
  EXPECT_EQ(testdata::read_file(dir_ / (stem + "a.tmp")), "stray");
  EXPECT_EQ(testdata::read_file(dir_ / "outside"), "not to be written");
  // The temporary with suffix c is missing from the list because the rename turned it into
  // settings.json. The names starting with a dot sort before the letters.
  EXPECT_EQ(entries(), (std::vector<std::string>{stem + "a.tmp", stem + "b.tmp", "outside", "settings.json"}));
}

TEST(AtomicWriteTemporaryWriter, ThePidOfTheTemporariesThisWriterNames) {
  // The pid is the part before the suffix, so the name reads from its end: ".a.b.c.12.x.tmp" loses
  // ".tmp", then "x", gives 12 and leaves "a.b.c" as the target. The last entry,
  // 1234567890123456789, would still fit in 64 bits, so it is refused for its size and not because
  // the result type overflows.
  const struct {
    std::string_view name;
    std::optional<std::int64_t> writer;
  } cases[] = {
      {".settings.json.4242.0123456789abcdef.tmp", 4242},
      {".phrases.tsv.7.a.tmp", 7},
      {".a.b.c.12.x.tmp", 12},  // the target's own dots stay in its name
      {".settings.json.0123456789abcdef.tmp", std::nullopt},  // no pid: "json" is no number
      {".settings.json.42.tmp", std::nullopt},                // no suffix after the pid
      {".settings.json.42..tmp", std::nullopt},
      {"..42.x.tmp", std::nullopt},  // no target
      {"settings.json.42.x.tmp", std::nullopt},
      {".settings.json.42.x.tmp.old", std::nullopt},
      {".settings.json.042.x.tmp", std::nullopt},
      {".settings.json.-42.x.tmp", std::nullopt},
      {".settings.json.1234567890123456789.x.tmp", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(atomic_write_temporary_writer(c.name), c.writer) << c.name;
}

TEST_F(FileReplace, ErrnoFormReportsTheCodeAndASourceFailureCreatesNothing) {
  auto missing = write_file_atomically_or_errno(dir_ / "missing" / "file", as_bytes("data"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), ENOENT);
  // This source fails before giving any suffix, and its code must come back unchanged.
  const TempSuffixSource broken = []() -> std::expected<std::string, int> { return std::unexpected(ENOSYS); };
  auto no_random = write_file_atomically_or_errno(dir_ / "file", as_bytes("data"), 0600, broken);
  ASSERT_FALSE(no_random.has_value());
  EXPECT_EQ(no_random.error(), ENOSYS);
  // This covers both calls above: neither the missing parent nor the failed source leaves anything
  // in the folder.
  EXPECT_TRUE(entries().empty());
}

TEST_F(FileReplace, ReplaceFileRenamesOverTheTarget) {
  std::filesystem::path from = dir_ / "new";
  std::filesystem::path to = dir_ / "current";
  testdata::write_file(from, "new");
  testdata::write_file(to, "old");
  ASSERT_TRUE(replace_file(from, to).has_value());
  EXPECT_EQ(testdata::read_file(to), "new");
  // The rename used up the source name, which is what makes the second call below fail.
  EXPECT_EQ(entries(), std::vector<std::string>{"current"});

  // A missing source is an error and the target stays.
  Result<void> again = replace_file(from, to);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "No such file or directory");
  EXPECT_EQ(testdata::read_file(to), "new");
}

TEST_F(FileReplace, ReplaceFileAcrossFolders) {
  // Both folders lie under dir_, so the move stays within one file system, as rename() requires.
  std::filesystem::create_directory(dir_ / "staging");
  testdata::write_file(dir_ / "staging" / "pack", "pack bytes");
  ASSERT_TRUE(replace_file(dir_ / "staging" / "pack", dir_ / "pack").has_value());
  EXPECT_EQ(testdata::read_file(dir_ / "pack"), "pack bytes");
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "staging"));
}

TEST_F(FileReplace, FlushFileReportsOsErrors) {
  testdata::write_file(dir_ / "f", "x");
  EXPECT_TRUE(flush_file(dir_ / "f").has_value());
  // A folder can be flushed too; on Linux that is how a rename inside it is made durable.
  EXPECT_TRUE(flush_file(dir_).has_value());
  EXPECT_EQ(flush_file(dir_ / "absent").error(), "No such file or directory");
  // This overload takes an open descriptor instead of a path, and -1 is never a valid one.
  EXPECT_EQ(flush_file(-1).error(), "Bad file descriptor");
}

}  // namespace
}  // namespace tavn
