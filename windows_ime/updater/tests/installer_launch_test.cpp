#include "install/installer_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "fake_installer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::TempDir;
using testdata::write_file;

struct ResultCase {
  std::string name;
  std::string body;  // how the fake installer ends
  std::optional<InstallOutcome> outcome;
  std::string error;
};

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
    {"TopBitSetSigned", "echo -1073741819 >&3", std::nullopt, "安装程序失败（退出码 3221225477）"},
    {"UnreadableLineFallsBackToTheStatus", "echo soon >&3; exit 0", InstallOutcome::Installed, ""},
    {"KilledBySignal", "kill -9 $$", std::nullopt, "安装程序失败（退出码 137）"},
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class MsiResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(MsiResultTest, MsiexecGetsTheCheckedPackageAndItsResultIsMapped) {
  TempDir dir;
  const fs::path folder = dir.path() / "with space";
  fs::create_directories(folder);
  write_file(folder / "p.msi", "the checked bytes");
  auto package = open_package_file(folder / "p.msi");
  ASSERT_TRUE(package.has_value());
  // Another file put at the name after the check: the installer must still get what was checked.
  write_file(folder / "q.msi", "other bytes");
  fs::rename(folder / "q.msi", folder / "p.msi");
  const fs::path record = dir.path() / "record";
  testing::write_fake_installer(dir.path() / "msiexec", record, GetParam().body);

  auto outcome = run_msi_installer(*package, dir.path() / "msiexec");
  if (GetParam().outcome) {
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, *GetParam().outcome);
  } else {
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), GetParam().error);
  }
  EXPECT_EQ(read_file(record.string() + ".argv"), (dir.path() / "msiexec").string() + "\n/i\n/proc/self/fd/4\n");
  EXPECT_EQ(read_file(record.string() + ".package"), "the checked bytes");
}

INSTANTIATE_TEST_SUITE_P(Results, MsiResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return info.param.name; });

TEST(MsiInstallerTest, MissingOrNotRunnableMsiexecIsNotLocated) {
  TempDir dir;
  write_file(dir.file("p.msi"), "x");
  auto package = open_package_file(dir.file("p.msi"));
  ASSERT_TRUE(package.has_value());
  auto missing = run_msi_installer(*package, dir.file("msiexec"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "无法定位 Windows Installer");
  write_file(dir.file("msiexec"), "#!/bin/sh\nexit 0\n");
  auto not_runnable = run_msi_installer(*package, dir.file("msiexec"));
  ASSERT_FALSE(not_runnable.has_value());
  EXPECT_EQ(not_runnable.error(), "无法定位 Windows Installer");
}

TEST(MsiInstallerTest, AStartFailureCarriesThePrefix) {
  TempDir dir;
  write_file(dir.file("p.msi"), "x");
  auto package = open_package_file(dir.file("p.msi"));
  ASSERT_TRUE(package.has_value());
  // Runnable by its mode but naming an interpreter that does not exist.
  write_file(dir.file("msiexec"), "#!/nonexistent/interpreter\n");
  ::chmod(dir.file("msiexec").c_str(), 0700);
  auto outcome = run_msi_installer(*package, dir.file("msiexec"));
  ASSERT_FALSE(outcome.has_value());
  EXPECT_TRUE(outcome.error().starts_with("启动 Windows Installer 失败：")) << outcome.error();
}

TEST(ExeInstallerTest, ThePackageRunsFromTheCheckedDescriptorWithNoArguments) {
  TempDir dir;
  const fs::path record = dir.path() / "record";
  write_file(dir.file("p.exe"), testing::fake_exe_package(record, "echo 3010 >&3"));
  ::chmod(dir.file("p.exe").c_str(), 0600);
  auto package = open_package_file(dir.file("p.exe"));
  ASSERT_TRUE(package.has_value());
  write_file(dir.file("q.exe"), testing::fake_exe_package(dir.path() / "swapped", "exit 0"));
  ::chmod(dir.file("q.exe").c_str(), 0700);
  fs::rename(dir.file("q.exe"), dir.file("p.exe"));

  auto outcome = run_exe_installer(*package);
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(*outcome, InstallOutcome::RestartRequired);
  EXPECT_EQ(read_file(record.string() + ".argv"), "/proc/self/fd/4\n");
  EXPECT_FALSE(fs::exists(dir.path() / "swapped.argv"));
}

TEST(ExeInstallerTest, APackageThatCannotRunIsAStartFailure) {
  TempDir dir;
  write_file(dir.file("p.exe"), "neither ELF nor a script");
  auto package = open_package_file(dir.file("p.exe"));
  ASSERT_TRUE(package.has_value());
  auto outcome = run_exe_installer(*package);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_TRUE(outcome.error().starts_with("启动安装程序失败：")) << outcome.error();
}

}  // namespace
}  // namespace tavn::updater
