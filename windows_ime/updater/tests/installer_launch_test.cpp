// SPDX-License-Identifier: Apache-2.0
#include "install/installer_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <future>
#include <optional>
#include <sstream>

#include "../../service/tests/dirs/scoped_env.h"
#include "fake_installer.h"
#include "temp_dir/temp_dir.h"
#include "verified_fixture.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::TempDir;
using testdata::write_file;
using testing::verified_package_at;

// One row of the table that both the msiexec suite and the exe suite run through. A row with an
// outcome must succeed with exactly that outcome; a row without one must fail, and its error is
// then compared as the whole text.
struct ResultCase {
  std::string name;
  std::string body;  // how the fake installer ends
  std::optional<InstallOutcome> outcome;
  std::string error;
};

// Descriptor 3 is the result pipe. A readable number on it wins over the exit status: "echo 0 >&3;
// exit 9" is Installed although the status is 9. With no line, or one that is not a plain unsigned
// 32-bit number, the status counts instead. That is why -1073741819 is ignored while 3221225477,
// the same 32 bits read as unsigned, is reported. A death by signal is reported as 128 plus the
// signal, so kill -9 gives 137.
const ResultCase kResults[] = {
    {"ExitZero", "exit 0", InstallOutcome::Installed, ""},
    {"ResultLineZero", "echo 0 >&3; exit 9", InstallOutcome::Installed, ""},
    {"Reboot3010", "echo 3010 >&3", InstallOutcome::RestartRequired, ""},
    {"RebootInitiated1641", "echo 1641 >&3", InstallOutcome::RestartRequired, ""},
    {"UserCancelled1602", "echo 1602 >&3", InstallOutcome::Cancelled, ""},
    {"Cancelled1223", "echo 1223 >&3", InstallOutcome::Cancelled, ""},
    {"ExitFive", "exit 5", std::nullopt, "安装程序失败（退出码 5）"},
    {"Fatal1603", "echo 1603 >&3", std::nullopt, "安装程序失败（退出码 1603）"},
    {"TopBitSetUnsigned", "echo 3221225477 >&3", std::nullopt, "安装程序失败（退出码 3221225477）"},
    {"SignedLineFallsBackToTheStatus", "echo -1073741819 >&3; exit 0", InstallOutcome::Installed, ""},
    // Cut at the pipe's limit, this would still read as 0.
    {"OverlongLineFallsBackToTheStatus", "printf '%070d\\n' 1603 >&3; exit 7", std::nullopt, "安装程序失败（退出码 7）"},
    {"UnreadableLineFallsBackToTheStatus", "echo soon >&3; exit 0", InstallOutcome::Installed, ""},
    {"KilledBySignal", "kill -9 $$", std::nullopt, "安装程序失败（退出码 137）"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of dumping
// the bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class MsiResultTest : public ::testing::TestWithParam<ResultCase> {};

// Runs the fake msiexec with the row's ending. The fake leaves its arguments in record.argv and
// the package it could read in record.package, so the test checks what reached the installer as
// well as how its result was mapped.
TEST_P(MsiResultTest, MsiexecGetsTheCheckedPackageAndItsResultIsMapped) {
  TempDir dir;
  // Folder and file name contain spaces, yet the arguments expected below name a descriptor, so
  // the package's path never has to survive quoting.
  const fs::path folder = dir.path() / "with space" / "update";
  const VerifiedPackage package = verified_package_at(folder, "Tavn Type 2.3.msi", "the checked bytes");
  // Another file put at the name after the check: the installer must still get what was checked.
  write_file(folder / "q.msi", "other bytes");
  // The rename gives the name to a new file and leaves the checked file itself untouched for
  // whoever holds it open. Writing into the existing file would change the checked bytes and prove
  // nothing.
  fs::rename(folder / "q.msi", folder / "Tavn Type 2.3.msi");
  const fs::path record = dir.path() / "record";
  testing::write_fake_installer(dir.path() / "msiexec", record, GetParam().body);

  auto outcome = run_msi_installer(package, dir.path() / "msiexec");
  if (GetParam().outcome) {
    // This must stay an ASSERT: the next line dereferences the outcome, which is undefined when it
    // holds an error.
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, *GetParam().outcome);
  } else {
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), GetParam().error);
  }
  // The fake writes one argument to a line: its own path, /i, then the package as descriptor 4,
  // next to the result pipe on 3. The numbers are fixed in the child, so a change in how
  // descriptors are passed shows up here.
  EXPECT_EQ(read_file(record.string() + ".argv"), (dir.path() / "msiexec").string() + "\n/i\n/proc/self/fd/4\n");
  EXPECT_EQ(read_file(record.string() + ".package"), "the checked bytes");
}

// The row name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Results, MsiResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return info.param.name; });

TEST(MsiInstallerTest, MissingOrNotRunnableMsiexecIsNotLocated) {
  TempDir dir;
  const VerifiedPackage package = verified_package_at(dir.path() / "update", "p.msi", "x");
  auto missing = run_msi_installer(package, dir.file("msiexec"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "无法定位 Windows Installer");
  write_file(dir.file("msiexec"), "#!/bin/sh\nexit 0\n");
  // The file exists now but has no execute bit. It gives the same message as a missing one, so
  // both count as not located.
  auto not_runnable = run_msi_installer(package, dir.file("msiexec"));
  ASSERT_FALSE(not_runnable.has_value());
  EXPECT_EQ(not_runnable.error(), "无法定位 Windows Installer");
}

// The mode bits get this msiexec past the check of the test above, so the failure comes from
// starting it. Only the prefix is compared, as the system's text follows it.
TEST(MsiInstallerTest, AStartFailureCarriesThePrefix) {
  TempDir dir;
  const VerifiedPackage package = verified_package_at(dir.path() / "update", "p.msi", "x");
  // Runnable by its mode but naming an interpreter that does not exist.
  write_file(dir.file("msiexec"), "#!/nonexistent/interpreter\n");
  ::chmod(dir.file("msiexec").c_str(), 0700);
  auto outcome = run_msi_installer(package, dir.file("msiexec"));
  ASSERT_FALSE(outcome.has_value());
  EXPECT_TRUE(outcome.error().starts_with("启动 Windows Installer 失败：")) << outcome.error();
}

// The result pipe is read while the installer runs: one that writes more than a pipe holds is not
// left blocked, and a child of it that keeps the pipe open does not hold up the result. Each row
// records its processes' ids, so that a hang ends in a failure rather than a stuck test.
TEST(InstallerResultPipeTest, AnInstallerIsWaitedForWhateverBecomesOfItsPipe) {
  const struct {
    const char* name;
    // The first row writes 204800 bytes, more than the 64 KiB a Linux pipe holds by default, so
    // head would block if nobody read. Those zero bytes are no number, and exit 0 decides. In the
    // second row the background sleep inherits descriptor 3, so end of file is 30 seconds away,
    // and 1603 must still win over exit 0.
    std::string body;
    std::optional<InstallOutcome> outcome;
    std::string error;
  } cases[] = {
      {"200 KiB on the pipe, then exit 0", "head -c 204800 /dev/zero >&3; exit 0", InstallOutcome::Installed, ""},
      {"a result, and a child keeps the pipe", "echo 1603 >&3; sleep 30 & echo $! >> \"$PIDS\"; exit 0",
       std::nullopt, "安装程序失败（退出码 1603）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path pids = dir.file("pids");
    const testdata::ScopedEnv pid_file("PIDS", pids.c_str());
    const VerifiedPackage package = verified_package_at(dir.path() / "update", "p.msi", "x");
    // The shell notes its own id before the body runs, so it can be killed even when the body
    // hangs.
    testing::write_fake_installer(dir.path() / "msiexec", dir.path() / "record", "echo $$ >> \"$PIDS\"; " + c.body);
    auto running = std::async(std::launch::async, [&] { return run_msi_installer(package, dir.path() / "msiexec"); });
    // Ten seconds is well below the 30 of the sleeping child, so a run that waits for the pipe to
    // close is caught as a hang.
    const bool ended = running.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    std::istringstream started(read_file(pids));
    // The kills have to come before the ASSERT. Leaving the test destroys the future, and the
    // future of std::async blocks until its call has ended. They also end the sleep, which
    // outlives an installer that finished properly.
    for (int pid = 0; started >> pid;) ::kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << "the installer run did not end";
    auto outcome = running.get();
    if (c.outcome) {
      ASSERT_TRUE(outcome.has_value()) << outcome.error();
      EXPECT_EQ(*outcome, *c.outcome);
    } else {
      ASSERT_FALSE(outcome.has_value());
      EXPECT_EQ(outcome.error(), c.error);
    }
  }
}

class ExeResultTest : public ::testing::TestWithParam<ResultCase> {};

// The package arrives without the execute bit and is swapped at its name after the check: what
// runs is the checked descriptor, with no argument but its own name.
TEST_P(ExeResultTest, ThePackageRunsFromTheCheckedDescriptorAndItsResultIsMapped) {
  TempDir dir;
  const fs::path update = dir.path() / "update";
  const fs::path record = dir.path() / "record";
  const VerifiedPackage package =
      verified_package_at(update, "p.exe", testing::fake_exe_package(record, GetParam().body));
  // The replacement would succeed too, so its outcome could hide the swap in some rows; it records
  // under another name to give itself away.
  write_file(update / "q.exe", testing::fake_exe_package(dir.path() / "swapped", "exit 0"));
  ::chmod((update / "q.exe").c_str(), 0700);
  fs::rename(update / "q.exe", update / "p.exe");

  auto outcome = run_exe_installer(package);
  if (GetParam().outcome) {
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, *GetParam().outcome);
  } else {
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), GetParam().error);
  }
  // Unlike msiexec, the package gets no /i and no package argument: the descriptor path it was
  // started by is all there is.
  EXPECT_EQ(read_file(record.string() + ".argv"), "/proc/self/fd/4\n");
  // No record from the replacement means that it never ran.
  EXPECT_FALSE(fs::exists(dir.path() / "swapped.argv"));
}

INSTANTIATE_TEST_SUITE_P(Results, ExeResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return info.param.name; });

// 0x800704C7 is a cancel from an exe package only; from Windows Installer it is a failure.
TEST(InstallOutcomeTest, TheUsersCancelCodeCancelsOnlyAnExePackage) {
  // 2147943623 is 0x800704C7, whose low 16 bits are 1223, the code that the table above maps to a
  // cancel for both kinds of package.
  const auto exe = exe_install_outcome_of(2147943623u);
  ASSERT_TRUE(exe.has_value());
  EXPECT_EQ(*exe, InstallOutcome::Cancelled);
  const auto msi = install_outcome_of(2147943623u);
  ASSERT_FALSE(msi.has_value());
  EXPECT_EQ(msi.error(), "安装程序失败（退出码 2147943623）");
  // An ordinary failure code stays a failure for an exe package too.
  const auto exe_fails = exe_install_outcome_of(1603);
  ASSERT_FALSE(exe_fails.has_value());

  TempDir dir;
  const VerifiedPackage package = verified_package_at(dir.path() / "update", "p.exe",
                                                      testing::fake_exe_package(dir.path() / "record", "echo 2147943623 >&3"));
  // The same code again, this time through a real run and its result pipe.
  const auto ran = run_exe_installer(package);
  ASSERT_TRUE(ran.has_value()) << ran.error();
  EXPECT_EQ(*ran, InstallOutcome::Cancelled);
}

TEST(ExeInstallerTest, APackageThatCannotBeExecutedIsAStartFailureWithTheSystemsText) {
  TempDir dir;
  // A script whose interpreter may not be executed: the kernel refuses the package itself.
  const fs::path interpreter = dir.file("interpreter");
  write_file(interpreter, "#!/bin/sh\nexit 0\n");
  ::chmod(interpreter.c_str(), 0600);
  // A file of mode 0600 as interpreter makes exec fail with EACCES (13). Bytes with neither an ELF
  // header nor "#!" give ENOEXEC (8), and the launcher must report that rather than hand the file
  // to a shell.
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"interpreter not executable", "#!" + interpreter.string() + "\n", "启动安装程序失败：Permission denied (os error 13)"},
      {"neither a program nor a script", "neither ELF nor a script", "启动安装程序失败：Exec format error (os error 8)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VerifiedPackage package = verified_package_at(dir.path() / "update", "p.exe", c.bytes);
    auto outcome = run_exe_installer(package);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), c.error);
  }
}

TEST(VerifiedInstallerTest, TheKindOfThePackagePicksItsLauncher) {
  TempDir dir;
  // run_verified_installer takes no msiexec path. The fake one is put in the folder this variable
  // names, and the first row expects exactly that path as the program.
  const testdata::ScopedEnv install("TAVN_INSTALL_DIR", dir.path().c_str());
  const fs::path msiexec_record = dir.path() / "msiexec-record";
  const fs::path exe_record = dir.path() / "exe-record";
  testing::write_fake_installer(dir.path() / "msiexec", msiexec_record, "echo 1641 >&3");
  const struct {
    const char* name;
    std::string bytes;
    InstallOutcome outcome;
    std::string argv;
  } cases[] = {
      {"p.msi", "msi bytes", InstallOutcome::RestartRequired,
       (dir.path() / "msiexec").string() + "\n/i\n/proc/self/fd/4\n"},
      {"p.exe", testing::fake_exe_package(exe_record, "echo 1602 >&3"), InstallOutcome::Cancelled,
       "/proc/self/fd/4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share both records. A record left by the msi row would make the exe row believe
    // that msiexec had run again. Removing a file that does not exist is no error.
    fs::remove(msiexec_record.string() + ".argv");
    fs::remove(exe_record.string() + ".argv");
    const VerifiedPackage package = verified_package_at(dir.path() / "update", c.name, c.bytes);
    auto outcome = run_verified_installer(package);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, c.outcome);
    const bool msi = package.kind() == PackageKind::Msi;
    EXPECT_EQ(read_file((msi ? msiexec_record : exe_record).string() + ".argv"), c.argv);
    // The other launcher must have left no record, so exactly one of the two ran.
    EXPECT_FALSE(fs::exists((msi ? exe_record : msiexec_record).string() + ".argv"));
  }
}

}  // namespace
}  // namespace tavn::updater
