// SPDX-License-Identifier: Apache-2.0
// The last look at a package before it runs, on the descriptor that will be run: where the file
// really lies, what it is and what it is called.
#include "update/installer_package_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ime_core/platform/unique_fd.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_update {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  testdata::write_file(path, bytes);
}

struct Place {
  fs::path update;  // the update folder as the flow names it
  fs::path opened;  // what is opened (O_PATH for a link, so the link itself)
  bool link_itself = false;
};

TEST(InstallerPackageCheck, OnlyARegularMsiOrExeDirectlyInTheRealUpdateFolderPasses) {
  const struct {
    const char* name;
    std::function<Place(const fs::path& root)> arrange;
    std::optional<InstallerKind> kind;  // none: refused
  } cases[] = {
      {"msi", [](const fs::path& r) { put(r / "update/TavnType-1.2.0.msi", "x"); return Place{r / "update", r / "update/TavnType-1.2.0.msi"}; }, InstallerKind::Msi},
      {"exe", [](const fs::path& r) { put(r / "update/TavnType-1.2.0.exe", "x"); return Place{r / "update", r / "update/TavnType-1.2.0.exe"}; }, InstallerKind::Exe},
      {"upper-case MSI", [](const fs::path& r) { put(r / "update/x.MSI", "x"); return Place{r / "update", r / "update/x.MSI"}; }, std::nullopt},
      {"no extension", [](const fs::path& r) { put(r / "update/msi", "x"); return Place{r / "update", r / "update/msi"}; }, std::nullopt},
      {"only a leading dot", [](const fs::path& r) { put(r / "update/.exe", "x"); return Place{r / "update", r / "update/.exe"}; }, std::nullopt},
      {"another extension", [](const fs::path& r) { put(r / "update/x.msix", "x"); return Place{r / "update", r / "update/x.msix"}; }, std::nullopt},
      {"outside the folder", [](const fs::path& r) { put(r / "x.msi", "x"); return Place{r / "update", r / "x.msi"}; }, std::nullopt},
      {"in a subfolder", [](const fs::path& r) { put(r / "update/sub/x.msi", "x"); return Place{r / "update", r / "update/sub/x.msi"}; }, std::nullopt},
      {"a symbolic link", [](const fs::path& r) {
         put(r / "update/real.msi", "x");
         fs::create_symlink(r / "update/real.msi", r / "update/x.msi");
         return Place{r / "update", r / "update/x.msi", true}; }, std::nullopt},
      {"a folder", [](const fs::path& r) { fs::create_directories(r / "update/x.msi"); return Place{r / "update", r / "update/x.msi"}; }, std::nullopt},
      {"update folder named through a link", [](const fs::path& r) {
         put(r / "real/x.exe", "x");
         fs::create_directory_symlink(r / "real", r / "update");
         return Place{r / "update", r / "real/x.exe"}; }, InstallerKind::Exe},
      {"update folder named with a dot-dot", [](const fs::path& r) {
         put(r / "update/x.exe", "x");
         fs::create_directories(r / "other");
         return Place{r / "other/../update", r / "update/x.exe"}; }, InstallerKind::Exe},
      {"a file under another folder's name", [](const fs::path& r) {
         put(r / "updates/x.exe", "x");
         fs::create_directories(r / "update");
         return Place{r / "update", r / "updates/x.exe"}; }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testdata::TempDir root;
    const Place place = c.arrange(root.path());
    UniqueFd file(::open(place.opened.c_str(), place.link_itself ? (O_PATH | O_NOFOLLOW) : O_RDONLY));
    ASSERT_TRUE(file) << place.opened;
    const Result<InstallerKind> checked = check_installer_package(file.get(), place.update);
    if (c.kind) {
      ASSERT_TRUE(checked.has_value()) << checked.error();
      EXPECT_EQ(*checked, *c.kind);
    } else {
      ASSERT_FALSE(checked.has_value());
      EXPECT_EQ(checked.error(), "更新安装包无效");
    }
  }
}

TEST(InstallerPackageCheck, TheFileThatRunsIsJudgedNotWhatItsNameNamesNow) {
  const testdata::TempDir root;
  put(root.path() / "update/x.exe", "x");
  UniqueFd file(::open((root.path() / "update/x.exe").c_str(), O_RDONLY));
  ASSERT_TRUE(file);
  // Moved out of the folder after it was opened: the open file lies elsewhere now.
  fs::rename(root.path() / "update/x.exe", root.path() / "x.exe");
  put(root.path() / "update/x.exe", "y");
  EXPECT_FALSE(check_installer_package(file.get(), root.path() / "update").has_value());
}

}  // namespace
}  // namespace tavn::settings_update
