// SPDX-License-Identifier: Apache-2.0
#include "pack_install/pack_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <latch>
#include <regex>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "ime_core/sha256/sha256.h"
#include "imlx_writer/imlx_writer.h"
#include "pack_install/install_ledger.h"
#include "pack_install/overlay_dirs.h"
#include "pack_writer/pack_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::bytes_of;
using testdata::CapturedLog;
using testdata::PackTables;

// Installs small packs built by the tests from a bundle folder into a packs folder and checks the
// outcome on disk and in the log. A test ships a pack, calls prepare(), and expects either a
// complete language folder with ledger and marker or an error that leaves the earlier folder as it
// was. A healthy installation is reused silently, while a new one logs a completion line, so the
// captured lines tell the two apart. The exchange of the new folder for the old one can be
// replaced by a function of the test, and threads and a second process check that one installation
// is enough for all.
PackTables zh_pack(std::string version = "1") {
  PackTables tables;
  tables.language = "zh";
  tables.version_text = std::move(version);
  tables.members = {{"zh.imlx", testdata::build_imlx(testdata::minimal_v5_tables({"世界", "你好"})).bytes, {}},
                    {"zh_input_preview.bin", bytes_of("preview assets"), {}}};
  return tables;
}

// The time taken differs between runs, so the line is matched by a pattern that leaves only the
// milliseconds open. regex_match needs the whole line to fit, so extra text before or after fails
// too.
bool is_completion_line(const std::string& line, const std::string& lang, const std::string& version,
                        std::size_t files) {
  const std::regex pattern(lang + " 词库解封完成：version=" + version + " 文件数=" + std::to_string(files) +
                           " 耗时 [0-9]+ ms");
  return std::regex_match(line, pattern);
}

// Returns an empty string for a file that cannot be opened, so comparisons with expected text fail
// rather than throw.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackInstallTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Only the bundle folder is created. The packs folder and its parent are left for the
    // installation to make.
    dirs_ = PackDirs{dir_ / "bundle", dir_ / "data" / "packs"};
    fs::create_directories(dirs_.bundle_dir);
  }
  // Writes the pack to the place its language is looked for, replacing what was shipped before;
  // this is how the tests bring out a new version.
  void ship(const PackTables& tables) { testdata::write_pack(tables, dirs_.shipped_pack(tables.language)); }
  // Passes the real exchange_dirs unless a test hands in its own function.
  Result<fs::path> prepare(std::string_view lang = "zh", const DirExchange& exchange = exchange_dirs) {
    return prepare_language_pack(dirs_, lang, log_, exchange);
  }
  fs::path zh() const { return dirs_.language_dir("zh"); }

  // Names in the packs folder, sorted.
  std::vector<std::string> packs_entries() const {
    // Lists hidden names as well, so the lock folder .locks shows up and has to be among the
    // expected names.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dirs_.installed_root)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Installed, with the log emptied.
  void install_first() {
    ship(zh_pack());
    // An ASSERT in a helper ends only the helper, not the test that called it. The log is cleared
    // so that later checks see just the lines of the step under test.
    auto installed = prepare();
    ASSERT_TRUE(installed.has_value()) << installed.error();
    log_.clear();
  }

  PackDirs dirs_;
  CapturedLog log_;
};

TEST_F(PackInstallTest, InstallsTheShippedPackWithLedgerAndMarker) {
  const PackTables tables = zh_pack();
  ship(tables);
  auto installed = prepare();
  ASSERT_TRUE(installed.has_value()) << installed.error();
  EXPECT_EQ(*installed, zh());

  auto ledger = load_install_ledger(dirs_.installed_root, "zh");
  ASSERT_TRUE(ledger.has_value());
  EXPECT_EQ(ledger->pack_version, "1");
  // The ledger records the digest of the shipped pack file itself, next to the digests of the
  // files unpacked from it. Another pack under the same version is therefore still recognised as
  // different.
  EXPECT_EQ(ledger->bundled_archive_sha256, file_sha256_hex(dirs_.shipped_pack("zh")).value());
  EXPECT_EQ(ledger->files, 2u);
  ASSERT_EQ(ledger->installed_files.size(), 2u);
  // Ledger entries follow the order of the pack's members. The digests are compared with the files
  // on disk, so they describe what was really written.
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& file = ledger->installed_files[i];
    EXPECT_EQ(file.name, tables.members[i].name);
    EXPECT_EQ(file.size, tables.members[i].bytes.size());
    EXPECT_EQ(file.sha256, file_sha256_hex(zh() / file.name).value());
  }
  EXPECT_TRUE(fs::is_regular_file(zh() / "verified.ok"));
  EXPECT_EQ(fs::file_size(zh() / "verified.ok"), 0u);
  // The side folder, where the new files are gathered, must not outlive the installation.
  EXPECT_FALSE(fs::exists(dirs_.side_dir("zh")));

  auto lines = log_.lines(LogLevel::Info);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(is_completion_line(lines[0], "zh", "1", 2)) << lines[0];
}

TEST_F(PackInstallTest, ASecondRunReusesTheInstalledFolder) {
  install_first();
  struct stat before{};
  // The inode number identifies the file itself. An installation builds a new folder with a new
  // installed.json, so an equal number means that nothing was replaced, even by identical content.
  ASSERT_EQ(::stat((zh() / "installed.json").c_str(), &before), 0);
  auto again = prepare();
  ASSERT_TRUE(again.has_value()) << again.error();
  struct stat after{};
  ASSERT_EQ(::stat((zh() / "installed.json").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PackInstallTest, ASettledInstallationLeavesNoLeftoversOfItsOwn) {
  struct Case {
    const char* what;
    bool shipped;
    bool installed;  // false: killed between the fallback's two renames
  };
  const Case cases[] = {
      {"reused", true, true},
      {"reused without a shipped pack", false, true},
      {"installed where the old folder was renamed aside", true, false},
  };
  // Names that resemble this language's leftovers but are not: another language's side folder and
  // two longer names beginning with zh. Clearing by prefix or for all languages would delete them.
  const std::vector<std::string> others{"bo.part", "zh.parts", "zh.backup"};
  for (const Case& c : cases) {
    // Removes the packs folder but not the bundle. install_first() ships the pack again, which
    // also undoes the case that deleted it.
    fs::remove_all(dir_ / "data");
    install_first();
    // Killed after the exchange, the side folder holds the old installation whole.
    fs::copy(zh(), dirs_.side_dir("zh"), fs::copy_options::recursive);
    // Both leftovers are whole copies with ledger and marker, so they could be taken for
    // installations. They still have to go.
    fs::copy(zh(), dirs_.aside_dir("zh"), fs::copy_options::recursive);
    for (const std::string& other : others) {
      fs::create_directory(dirs_.installed_root / other);
      std::ofstream(dirs_.installed_root / other / "kept") << other;
    }
    if (!c.shipped) fs::remove(dirs_.shipped_pack("zh"));
    // Without the installed folder only the copies are left. The pack is then installed afresh
    // from the bundle, as the completion line below shows.
    if (!c.installed) fs::remove_all(zh());
    struct stat before{};
    if (c.installed) {
      ASSERT_EQ(::stat((zh() / "installed.json").c_str(), &before), 0);
    }

    auto settled = prepare();
    ASSERT_TRUE(settled.has_value()) << c.what << ": " << settled.error();
    auto lines = log_.lines(LogLevel::Info);
    if (c.installed) {
      EXPECT_TRUE(lines.empty()) << c.what;
      struct stat after{};
      ASSERT_EQ(::stat((zh() / "installed.json").c_str(), &after), 0);
      EXPECT_EQ(before.st_ino, after.st_ino) << c.what;
    } else {
      // One line and not two: with no installed ledger there is no old version to report a change
      // from.
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_TRUE(is_completion_line(lines[0], "zh", "1", 2)) << c.what << ": " << lines[0];
    }
    std::vector<std::string> left{".locks", "zh"};
    // The lock folder stays beside the language folder for later runs and is not a leftover.
    left.insert(left.end(), others.begin(), others.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(packs_entries(), left) << c.what;
    for (const std::string& other : others) {
      EXPECT_EQ(read_text(dirs_.installed_root / other / "kept"), other) << c.what;
    }
  }
}

TEST_F(PackInstallTest, AChangedInstallationIsInstalledAgain) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& zh)> change;
    // The line announcing a change names the old version, which only a readable ledger can supply.
    // With an unreadable one the completion line stands alone.
    bool ledger_readable;
  };
  // Rewrites the ledger in its proper format, so a case changes a value and not the form.
  const auto edit_ledger = [](const fs::path& folder, const std::function<void(Ledger&)>& edit) {
    auto ledger = parse_install_ledger(read_text(folder / "installed.json"));
    ASSERT_TRUE(ledger.has_value());
    edit(*ledger);
    std::ofstream(folder / "installed.json", std::ios::trunc) << serialize_install_ledger(*ledger);
  };
  const Case cases[] = {
      {"marker removed", [](const fs::path& z) { fs::remove(z / "verified.ok"); }, true},
      {"file size changed", [](const fs::path& z) { std::ofstream(z / "zh_input_preview.bin", std::ios::app) << "x"; },
       true},
      {"entry named ..",
       [&](const fs::path& z) {
         // The count goes up with the entry, so the name ".." is what is wrong and not the number
         // of files.
         edit_ledger(z, [](Ledger& l) {
           l.installed_files.push_back({"..", 0, std::string(64, 'a')});
           l.files += 1;
         });
       },
       true},
      {"pack digest null", [&](const fs::path& z) { edit_ledger(z, [](Ledger& l) { l.bundled_archive_sha256.reset(); }); },
       true},
      {"upper-case pack digest",
       [&](const fs::path& z) {
         edit_ledger(z, [](Ledger& l) {
           for (char& c : *l.bundled_archive_sha256) c = static_cast<char>(std::toupper(c));
         });
       },
       true},
      {"ledger unreadable", [](const fs::path& z) { std::ofstream(z / "installed.json", std::ios::trunc) << "{"; }, false},
  };
  // One installation serves all cases, since each must end with a healthy folder for the next to
  // damage.
  install_first();
  for (const Case& c : cases) {
    c.change(zh());
    auto installed = prepare();
    ASSERT_TRUE(installed.has_value()) << c.what << ": " << installed.error();
    auto lines = log_.lines(LogLevel::Info);
    ASSERT_EQ(lines.size(), c.ledger_readable ? 2u : 1u) << c.what;
    if (c.ledger_readable) {
      // The version is 1 on both sides: the same pack is installed again because the folder's
      // state failed the check, not because of a new version.
      EXPECT_EQ(lines[0], "zh 词库内容或安装状态变化（1 → 1），重新解封") << c.what;
    }
    EXPECT_TRUE(is_completion_line(lines.back(), "zh", "1", 2)) << c.what << ": " << lines.back();
    auto ledger = load_install_ledger(dirs_.installed_root, "zh");
    ASSERT_TRUE(ledger.has_value()) << c.what;
    EXPECT_TRUE(quick_check_installed(dirs_.installed_root, "zh", *ledger)) << c.what;
    log_.clear();
  }
}

TEST_F(PackInstallTest, ANewPackVersionReplacesTheOldFiles) {
  install_first();
  // No ledger lists this file. It must vanish because the folder is replaced as a whole; unpacking
  // over the old one would leave it lying.
  std::ofstream(zh() / "stale.txt") << "left from the old pack";
  PackTables next = zh_pack("2");
  next.members[1].bytes = bytes_of("new preview");
  ship(next);
  auto installed = prepare();
  ASSERT_TRUE(installed.has_value()) << installed.error();
  auto lines = log_.lines(LogLevel::Info);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "zh 词库内容或安装状态变化（1 → 2），重新解封");
  EXPECT_TRUE(is_completion_line(lines[1], "zh", "2", 2)) << lines[1];
  EXPECT_EQ(read_text(zh() / "zh_input_preview.bin"), "new preview");
  EXPECT_FALSE(fs::exists(zh() / "stale.txt"));
}

TEST_F(PackInstallTest, LegacyOverlaysMoveOutBeforeTheOldFolderGoes) {
  install_first();
  // The older layout kept overlays inside the language folder, which an installation replaces and
  // then deletes.
  fs::create_directories(zh() / "overlays");
  std::ofstream(zh() / "overlays" / "cloud.tsv") << "cloud words";
  // The pack itself has not changed, so removing the marker is what forces a new installation. The
  // overlays have to be moved out before the exchange, or cloud.tsv would be deleted with the old
  // folder.
  fs::remove(zh() / "verified.ok");
  auto installed = prepare();
  ASSERT_TRUE(installed.has_value()) << installed.error();
  EXPECT_EQ(read_text(dirs_.installed_root / ".overlays" / "zh" / "cloud.tsv"), "cloud words");
  EXPECT_FALSE(fs::exists(zh() / "overlays"));
}

TEST_F(PackInstallTest, AnOverlayConflictKeepsEverythingAsItWas) {
  install_first();
  fs::create_directories(zh() / "overlays");
  // Overlays now exist in both the old and the new place. Neither is merged or chosen; the
  // installation stops with an error.
  fs::create_directories(dirs_.installed_root / ".overlays" / "zh");
  fs::remove(zh() / "verified.ok");
  const std::string ledger_before = read_text(zh() / "installed.json");
  // The second attempt must fail in the same way, which shows that the first removed neither of
  // the two folders.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto installed = prepare();
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(), "云词库目录冲突，原数据已保留");
  }
  EXPECT_EQ(read_text(zh() / "installed.json"), ledger_before);
  EXPECT_TRUE(fs::is_directory(zh() / "overlays"));
  EXPECT_TRUE(fs::is_directory(dirs_.installed_root / ".overlays" / "zh"));
}

TEST_F(PackInstallTest, MigrationFailsOnlyWhileTheLegacyFolderRemains) {
  EXPECT_TRUE(migrate_overlays_dir(dirs_.installed_root, "zh").has_value()) << "nothing to move";
  // The folder is moved with everything below it, subfolders included.
  fs::create_directories(zh() / "overlays" / "deep");
  ASSERT_TRUE(migrate_overlays_dir(dirs_.installed_root, "zh").has_value());
  EXPECT_TRUE(fs::is_directory(dirs_.installed_root / ".overlays" / "zh" / "deep"));
  // A file where the overlays parent must be.
  fs::create_directories(dirs_.language_dir("bo") / "overlays");
  // A plain file takes the place of .overlays, so the parent folder for bo cannot be made and its
  // legacy folder cannot move.
  fs::remove_all(dirs_.installed_root / ".overlays");
  std::ofstream(dirs_.installed_root / ".overlays") << "";
  auto refused = migrate_overlays_dir(dirs_.installed_root, "bo");
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().starts_with("创建云词库目录失败：")) << refused.error();
}

TEST_F(PackInstallTest, FailuresLeaveTheInstalledFolderUntouched) {
  install_first();
  const std::string ledger_before = read_text(zh() / "installed.json");
  struct Case {
    const char* what;
    std::function<void()> ship_broken;
    std::string error;
  };
  PackTables other = zh_pack();
  // The pack is a valid one for bo but is written under zh's file name, so the language is taken
  // from the content and compared with the one asked for.
  other.language = "bo";
  PackTables overlong = zh_pack("3");
  const Case cases[] = {
      {"pack of another language", [&] { testdata::write_pack(other, dirs_.shipped_pack("zh")); },
       "zh 分发包里装的是 bo（包名与内容不符）"},
      {"damaged header",
       [&] {
         auto image = testdata::build_pack(zh_pack("3"));
         // Overwrites the first four bytes, after which the file is no longer recognised as a
         // pack.
         image.put_u32(0, 0);
         image.write_to(dirs_.shipped_pack("zh"));
       },
       "zh 分发包头部读取失败：不是词库分发包"},
      {"member longer than declared",
       [&] {
         auto image = testdata::build_pack(overlong);
         // The member unpacks to one byte more than it now declares. This shows only during
         // unpacking, after the header has been accepted, so part of the new folder may already be
         // written; the old one must not be affected.
         image.set_declared_length(1, image.declared_length(1) - 1);
         image.write_to(dirs_.shipped_pack("zh"));
       },
       "zh 分发包解封失败：成员解压长度超过声明"},
  };
  for (const Case& c : cases) {
    c.ship_broken();
    auto installed = prepare();
    ASSERT_FALSE(installed.has_value()) << c.what;
    EXPECT_EQ(installed.error(), c.error) << c.what;
    // The same ledger text as before means the old installation is still in place after the
    // failure.
    EXPECT_EQ(read_text(zh() / "installed.json"), ledger_before) << c.what;
    EXPECT_TRUE(fs::exists(zh() / "zh.imlx")) << c.what;
  }
}

TEST_F(PackInstallTest, TheFolderExchangeAndItsRenameAsideFallback) {
  struct Case {
    const char* what;
    // Three answers are possible: true when the folders were swapped, false when the file system
    // cannot swap them and two renames must do instead, and an error, which ends the installation
    // without trying the renames.
    std::function<Result<bool>(const fs::path& side, const fs::path& installed)> exchange;
    std::string error;  // empty: the new pack is installed
  };
  const Case cases[] = {
      {"exchanged", [](const fs::path& a, const fs::path& b) { return exchange_dirs(a, b); }, ""},
      {"no exchange on this file system", [](const fs::path&, const fs::path&) -> Result<bool> { return false; }, ""},
      {"exchange failed",
       [](const fs::path&, const fs::path&) -> Result<bool> { return fail("Operation not permitted"); },
       "词库目录改名失败：Operation not permitted"},
      {"no exchange, and the new folder cannot take the old one's place",
       [](const fs::path& side, const fs::path&) -> Result<bool> {
         // Deletes the new folder and reports that no exchange is possible. In the fallback the
         // old folder can then be renamed aside, but the second rename finds nothing to move, so
         // the old folder has to be put back.
         fs::remove_all(side);
         return false;
       },
       "词库目录改名失败：No such file or directory"},
  };
  PackTables next = zh_pack("2");
  next.members[1].bytes = bytes_of("new preview");
  for (const Case& c : cases) {
    // Version 1 is installed anew for each case, and only then is version 2 shipped over it.
    fs::remove_all(dir_ / "data");
    install_first();
    const std::string ledger_before = read_text(zh() / "installed.json");
    ship(next);
    int calls = 0;
    // The wrapper checks the order of the arguments, new folder first and installed folder second,
    // and counts the calls: the exchange is tried once and not repeated after a refusal.
    auto installed = prepare("zh", [&](const fs::path& side, const fs::path& installed_dir) {
      ++calls;
      EXPECT_EQ(side, dirs_.side_dir("zh")) << c.what;
      EXPECT_EQ(installed_dir, zh()) << c.what;
      return c.exchange(side, installed_dir);
    });
    EXPECT_EQ(calls, 1) << c.what;
    if (c.error.empty()) {
      ASSERT_TRUE(installed.has_value()) << c.what << ": " << installed.error();
      EXPECT_EQ(read_text(zh() / "zh_input_preview.bin"), "new preview") << c.what;
      // After a swap the old files sit in the side folder, and after the fallback in the aside
      // folder. Both must be gone.
      EXPECT_EQ(packs_entries(), (std::vector<std::string>{".locks", "zh"})) << c.what;
    } else {
      ASSERT_FALSE(installed.has_value()) << c.what;
      EXPECT_EQ(installed.error(), c.error) << c.what;
      EXPECT_EQ(read_text(zh() / "installed.json"), ledger_before) << c.what;
      EXPECT_EQ(read_text(zh() / "zh_input_preview.bin"), "preview assets") << c.what;
      // If the aside folder were still there, the old installation would not have been moved back
      // to its place.
      EXPECT_FALSE(fs::exists(dirs_.aside_dir("zh"))) << c.what;
    }
    auto ledger = load_install_ledger(dirs_.installed_root, "zh");
    ASSERT_TRUE(ledger.has_value()) << c.what;
    EXPECT_EQ(ledger->pack_version, c.error.empty() ? "2" : "1") << c.what;
    EXPECT_TRUE(quick_check_installed(dirs_.installed_root, "zh", *ledger)) << c.what;
  }
}

TEST_F(PackInstallTest, ASideFolderThatCannotBeMadeEndsTheInstallation) {
  ship(zh_pack());
  // The caller holds the lock; here the data folder's "packs" is a file, so nothing fits under it.
  fs::create_directories(dirs_.installed_root.parent_path());
  std::ofstream(dirs_.installed_root) << "not a folder";
  // Calls the step below prepare_language_pack directly. The lock folder lies under the same packs
  // path, so the usual way in could not get as far as the side folder.
  auto installed = settle_language_pack(dirs_, "zh", log_);
  ASSERT_FALSE(installed.has_value());
  EXPECT_EQ(installed.error(), "建解封目录失败：Not a directory");
}

TEST_F(PackInstallTest, WithoutAShippedPackOnlyAUsableInstallationServes) {
  auto none = prepare();
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), "zh 既没有分发包（" + dirs_.shipped_pack("zh").string() + "）也没有已解封词库");

  install_first();
  // A missing pack is no error as long as the installed folder passes its check; there is just
  // nothing to compare its pack digest with.
  fs::remove(dirs_.shipped_pack("zh"));
  auto reused = prepare();
  ASSERT_TRUE(reused.has_value()) << reused.error();
  EXPECT_EQ(*reused, zh());

  // A folder where the pack should be is no pack either.
  fs::create_directory(dirs_.shipped_pack("zh"));
  // Now both are unusable: no pack file, and an installed folder that fails for want of its
  // marker. The error is the same as with nothing installed at all.
  fs::remove(zh() / "verified.ok");
  auto broken = prepare();
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error(), "zh 既没有分发包（" + dirs_.shipped_pack("zh").string() + "）也没有已解封词库");
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PackInstallTest, ConcurrentThreadsEndWithOneInstallation) {
  ship(zh_pack());
  constexpr int kThreads = 4;
  // Holds the threads until all four are ready, so that their calls overlap as far as possible.
  std::latch start(kThreads);
  // Each slot starts as an error, so a thread that never stored its result counts as failed. Each
  // thread writes its own element, and no lock is needed for that.
  std::vector<Result<fs::path>> results(kThreads, fail("not run"));
  {
    // The jthreads join when this block ends, so the results, the log and the folder are read only
    // after all calls have returned.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        results[i] = prepare();
      });
    }
  }
  for (const auto& result : results) EXPECT_TRUE(result.has_value()) << result.error();
  auto lines = log_.lines(LogLevel::Info);
  // One completion line for four successes: the thread that got the lock first installed, and the
  // others found a finished folder and reused it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(is_completion_line(lines[0], "zh", "1", 2));
  auto ledger = load_install_ledger(dirs_.installed_root, "zh");
  ASSERT_TRUE(ledger.has_value());
  EXPECT_TRUE(quick_check_installed(dirs_.installed_root, "zh", *ledger));
}

TEST_F(PackInstallTest, ConcurrentProcessesEndWithOneInstallation) {
  ship(zh_pack());
  // The pipe is a starting gate: the child waits in read until the parent writes its byte, so both
  // enter the installation at about the same time.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit status: 0-1 completion lines logged by this process, 100 on failure.
    char byte;
    ::close(go[1]);
    // The child has closed its copy of the writing end, so if the parent dies before writing, read
    // returns 0 instead of waiting for ever, and the child leaves with 101.
    if (::read(go[0], &byte, 1) != 1) ::_exit(101);
    // The child needs a log of its own: after fork its memory is separate, and the parent could
    // not see its lines. Their number travels back as the exit status. _exit skips destructors and
    // the test's clean-up, which would otherwise delete the temporary folder while the parent
    // still uses it.
    CapturedLog log;
    auto installed = prepare_language_pack(dirs_, "zh", log);
    ::_exit(installed ? static_cast<int>(log.lines(LogLevel::Info).size()) : 100);
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  auto installed = prepare();
  int status = 0;
  // Waits for the child before the parent's own result is asserted, so that a failure there does
  // not leave the child running behind the test.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(installed.has_value()) << installed.error();
  ASSERT_TRUE(WIFEXITED(status));
  const int child_lines = WEXITSTATUS(status);
  ASSERT_LE(child_lines, 1) << "child failed";
  // Either process may win. If the child installed, the sum is 1 + 0, otherwise 0 + 1; a sum of 2
  // would mean that both had installed.
  EXPECT_EQ(child_lines + static_cast<int>(log_.lines(LogLevel::Info).size()), 1);
  auto ledger = load_install_ledger(dirs_.installed_root, "zh");
  ASSERT_TRUE(ledger.has_value());
  EXPECT_TRUE(quick_check_installed(dirs_.installed_root, "zh", *ledger));
}

}  // namespace
}  // namespace tavn
