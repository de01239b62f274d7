// SPDX-License-Identifier: Apache-2.0
// The about page's install run against the loopback API and download host with the real fetch,
// signature check and installer run, and a fake platform after the installer: each road's one
// event, what it logs, what it fetched, and what it started.
#include "update/update_flow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/install_lock.h"
#include "update_flow_fixture.h"

namespace tavn::settings_update {
namespace {

using testing::UpdateFlowWorld;
namespace ev = settings_control::job_event;

// Runs the update flow in a fresh UpdateFlowWorld per case and compares its one event with the
// traces it left: log lines, requests, the installer's file and started programs. The tables
// follow the flow's own order, from the source and the offer through the download and the
// installer's result to the new version's window. expect_run() does the common work for them;
// later tests use the world directly for timing, the install lock and the posting of the event. A
// case has to state what did not happen as well as what did, since a run stopped too late can show
// the same message.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Both Applied kinds carry an UpdateApplied event and differ in its close flag: true once the new
// window is shown, false when a restart is asked for. Failures and cancelled installs come back as
// Checked, even when the installer has already run.
enum class Kind { Checked, AppliedShown, AppliedRestart };

struct FlowCase {
  const char* name;
  // May change the world, the release the user confirmed, or both. Changing the offer alone acts
  // as a manifest that moved on after the page showed it.
  std::function<void(UpdateFlowWorld&, ReleaseInfo& chosen)> arrange;
  Kind kind;
  std::string message;
  std::string warn;  // empty: nothing logged
  bool downloads;    // the package was fetched
  bool installs;     // the installer ran
  std::size_t starts;  // new programs started
};

// A fatal assertion leaves this function and not the calling test, so the remaining cases of a
// table still run.
void expect_run(const FlowCase& c) {
  SCOPED_TRACE(c.name);
  UpdateFlowWorld world;
  // Taken before arrange, so it is the offer as the page showed it; a case that wants a changed
  // package accepted has to copy offered() again.
  ReleaseInfo chosen = world.offered();
  c.arrange(world, chosen);
  const std::string base = world.page_base;
  const JobEvent event = world.run(chosen);
  EXPECT_EQ(event.message, c.message);
  switch (c.kind) {
    case Kind::Checked: {
      const auto* checked = std::get_if<ev::UpdateChecked>(&event.payload);
      ASSERT_NE(checked, nullptr);
      // The event names the base the page used, even where the case has changed the one in the
      // settings.
      EXPECT_EQ(checked->api_base, base);
      break;
    }
    case Kind::AppliedShown:
    case Kind::AppliedRestart: {
      const auto* applied = std::get_if<ev::UpdateApplied>(&event.payload);
      ASSERT_NE(applied, nullptr);
      EXPECT_EQ(applied->close, c.kind == Kind::AppliedShown);
      break;
    }
  }
  if (c.warn.empty()) {
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty log.
    EXPECT_TRUE(world.log.lines.empty()) << world.log.lines.front().second;
  } else {
    ASSERT_EQ(world.log.lines.size(), 1u);
    EXPECT_EQ(world.log.lines[0].first, LogLevel::Warn);
    EXPECT_EQ(world.log.lines[0].second, c.warn);
  }
  EXPECT_EQ(world.package_requests() > 0, c.downloads);
  // A changed source is seen before the manifest is asked.
  if (c.warn == kUpdateSourceChanged && !c.downloads) {
    EXPECT_EQ(world.requests(), 0u);
  }
  EXPECT_EQ(world.installer_ran(), c.installs);
  EXPECT_EQ(world.started.size(), c.starts);
}

// Two kinds of stop. A changed source is an error with a warning, and the bases are compared as
// exact text, so one added "/" counts as a change. A changed manifest is no error: the page gets
// the text for what is offered now, and the user has to confirm again. Code, name and digest each
// count, so 10200 with the name 1.2.0b is another offer. The flipped bit turns a digit such as 4
// into 5, a difference that is not one of letter case.
TEST(UpdateFlow, TheSourceAndTheOfferAreCheckedBeforeAnyDownload) {
  const FlowCase cases[] = {
      {"offline after the offer", [](UpdateFlowWorld& w, ReleaseInfo&) { w.settings.offline_mode = true; },
       Kind::Checked, "T:msg.update.install_failed", std::string(kUpdateSourceChanged), false, false, 0},
      {"another API base", [](UpdateFlowWorld& w, ReleaseInfo&) { w.settings.api_base_url += "/"; }, Kind::Checked,
       "T:msg.update.install_failed", std::string(kUpdateSourceChanged), false, false, 0},
      {"manifest now offers 10201", [](UpdateFlowWorld& w, ReleaseInfo&) { w.offer(10201, "1.2.1", 0); },
       Kind::Checked, "T:available 1.2.1 1.1.99", "", false, false, 0},
      {"same code, another name", [](UpdateFlowWorld& w, ReleaseInfo&) { w.offer(10200, "1.2.0b", 0); },
       Kind::Checked, "T:available 1.2.0b 1.1.99", "", false, false, 0},
      {"same release, another digest", [](UpdateFlowWorld&, ReleaseInfo& chosen) { chosen.sha256[0] ^= 1; },
       Kind::Checked, "T:available 1.2.0 1.1.99", "", false, false, 0},
      {"manifest now says 10199", [](UpdateFlowWorld& w, ReleaseInfo&) { w.offer(10199, "1.1.99", 0); },
       Kind::Checked, "T:uptodate 1.1.99", "", false, false, 0},
  };
  for (const auto& c : cases) expect_run(c);
}

// The source is looked at a second time after the download, and the file a second time before it
// is run. In the cases that change the file, the fetch has already succeeded, so the refusal comes
// from the step that runs the installer, and installer-ran must not exist.
TEST(UpdateFlow, APackageRunsOnlyWhenVerifiedAndTheSourceHeld) {
  const FlowCase cases[] = {
      {"API base changed during the download",
       [](UpdateFlowWorld& w, ReleaseInfo&) { w.during_download = [](Settings& s) { s.api_base_url = "https://x"; }; },
       Kind::Checked, "T:msg.update.install_failed", std::string(kUpdateSourceChanged), true, false, 0},
      {"offline during the download",
       [](UpdateFlowWorld& w, ReleaseInfo&) { w.during_download = [](Settings& s) { s.offline_mode = true; }; },
       Kind::Checked, "T:msg.update.install_failed", std::string(kUpdateSourceChanged), true, false, 0},
      {"bad signature", [](UpdateFlowWorld& w, ReleaseInfo&) { w.sign_other_bytes(); }, Kind::Checked,
       "T:msg.update.install_failed", "安装包签名校验失败", true, false, 0},
      {"digest differs only in case",
       [](UpdateFlowWorld& w, ReleaseInfo& chosen) {
         // The run has to go through to the end here, so the digests are compared without regard
         // to letter case. The window is set to be there at once; otherwise the run would end with
         // the open_failed text.
         chosen.sha256 = upper(chosen.sha256);
         w.window_after = std::chrono::milliseconds(0);
       },
       Kind::AppliedShown, "T:msg.done", "", true, true, 1},
      {"installer fails", [](UpdateFlowWorld& w, ReleaseInfo& chosen) { w.offer(10200, "1.2.0", 5); chosen = w.offered(); },
       Kind::Checked, "T:msg.update.install_failed", "安装程序失败（退出码 5）", true, true, 0},
      // The launcher would go by the downloaded name's kind; the file now says another.
      {"renamed to another kind after its check",
       [](UpdateFlowWorld& w, ReleaseInfo&) {
         // The bytes stay good and signed, but the path handed on still ends in .exe and no longer
         // exists.
         w.after_fetch = [](const std::filesystem::path& p) {
           std::filesystem::rename(p, std::filesystem::path(p).replace_extension(".msi"));
         };
       },
       Kind::Checked, "T:msg.update.install_failed", "更新安装包无效", true, false, 0},
      {"renamed to x.MSI after its check",
       [](UpdateFlowWorld& w, ReleaseInfo&) {
         w.after_fetch = [](const std::filesystem::path& p) { std::filesystem::rename(p, p.parent_path() / "x.MSI"); };
       },
       Kind::Checked, "T:msg.update.install_failed", "更新安装包无效", true, false, 0},
      {"its name made a link after its check",
       [](UpdateFlowWorld& w, ReleaseInfo&) {
         w.after_fetch = [](const std::filesystem::path& p) {
           // A link cannot be created over an existing name, so it is made beside the package and
           // then renamed over it, which replaces the file in one step. Its target does not exist.
           const std::filesystem::path link = p.parent_path() / "link.tmp";
           std::filesystem::create_symlink(p.parent_path() / "elsewhere.exe", link);
           std::filesystem::rename(link, p);
         };
       },
       Kind::Checked, "T:msg.update.install_failed", "更新安装包无效", true, false, 0},
      {"moved out of the update folder after its check",
       [](UpdateFlowWorld& w, ReleaseInfo&) {
         w.after_fetch = [](const std::filesystem::path& p) {
           // The file keeps its name and its bytes; just the folder it lies in is different.
           std::filesystem::create_directory(p.parent_path() / "sub");
           std::filesystem::rename(p, p.parent_path() / "sub" / p.filename());
         };
       },
       Kind::Checked, "T:msg.update.install_failed", "更新安装包无效", true, false, 0},
  };
  for (const auto& c : cases) expect_run(c);
}

// A source changed during the download stops the run before the installer; the verified package
// stays in the update folder for the next run.
TEST(UpdateFlow, APackageFetchedBeforeTheSourceChangedIsKept) {
  UpdateFlowWorld world;
  world.during_download = [](Settings& s) { s.offline_mode = true; };
  const JobEvent event = world.run(world.offered());
  EXPECT_EQ(event.message, "T:msg.update.install_failed");
  std::size_t packages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(world.update_folder())) {
    // Adds 1 for an .exe and 0 for other files, so the lock file in the same folder does not
    // count.
    packages += entry.path().extension() == ".exe";
  }
  EXPECT_EQ(packages, 1u);
  EXPECT_FALSE(world.installer_ran());
}

// The package of the release that reports that result.
std::function<void(UpdateFlowWorld&, ReleaseInfo&)> installer_says(std::uint32_t result) {
  // The result is captured by value, as the returned function is called long after this one has
  // ended.
  return [result](UpdateFlowWorld& w, ReleaseInfo& chosen) {
    w.offer(10200, "1.2.0", result);
    // The result is part of the script's text, so a new result means a new digest. Without this
    // copy the run would stop at the changed offer and the installer would not run.
    chosen = w.offered();
  };
}

// Results other than 0 are not all failures. 3010 and 1641 count as installed but end the run
// there, with no program started and close false. 1602 and 1223 give the cancelled text and leave
// the log empty, unlike the 5 of the earlier table, which is logged as a failure.
TEST(UpdateFlow, TheInstallersResultDecidesWhatFollows) {
  const FlowCase cases[] = {
      {"3010", installer_says(3010), Kind::AppliedRestart, "T:msg.update.restart", "", true, true, 0},
      {"1641", installer_says(1641), Kind::AppliedRestart, "T:msg.update.restart", "", true, true, 0},
      {"1602", installer_says(1602), Kind::Checked, "T:voice.cancelled", "", true, true, 0},
      {"1223", installer_says(1223), Kind::Checked, "T:voice.cancelled", "", true, true, 0},
  };
  for (const auto& c : cases) expect_run(c);
}

TEST(UpdateFlow, AfterTheInstallTheRegisteredVersionIsStartedAndItsWindowAwaited) {
  // Holds what these cases share: the package was fetched and installed, so the message speaks of
  // opening and not of installing. starts is 0 where the run ends before a program is started, and
  // 1 where it ends while waiting.
  const auto open_failed = [](const char* name, std::function<void(UpdateFlowWorld&, ReleaseInfo&)> arrange,
                              std::string warn, std::size_t starts) {
    return FlowCase{name, std::move(arrange), Kind::Checked, "T:msg.update.open_failed", std::move(warn), true, true,
                    starts};
  };
  const FlowCase cases[] = {
      open_failed("Version still the old one", [](UpdateFlowWorld& w, ReleaseInfo&) { w.registry["Version"] = "1.1.99"; },
                  "系统登记版本 1.1.99，预期 1.2.0", 0),
      open_failed("no Version", [](UpdateFlowWorld& w, ReleaseInfo&) { w.registry.erase("Version"); },
                  "系统登记版本 （无），预期 1.2.0", 0),
      open_failed("no InstallDir", [](UpdateFlowWorld& w, ReleaseInfo&) { w.registry.erase("InstallDir"); },
                  "系统缺少安装目录", 0),
      open_failed("relative InstallDir", [](UpdateFlowWorld& w, ReleaseInfo&) { w.registry["InstallDir"] = "install"; },
                  "系统缺少安装目录", 0),
      open_failed("new program exits 3",
                  [](UpdateFlowWorld& w, ReleaseInfo&) {
                    // With steps of 50 ms the probe reports the end after the second sleep. A code
                    // other than 0 ends the wait at once, without using up the twelve seconds.
                    w.exit_after = std::chrono::milliseconds(100);
                    w.exit_code = 3;
                  },
                  "新版设置退出：3", 1),
      open_failed("cannot be started",
                  [](UpdateFlowWorld& w, ReleaseInfo&) { w.start_error = "Permission denied (os error 13)"; },
                  "启动新版设置失败：Permission denied (os error 13)", 0),
      open_failed("its end cannot be asked",
                  [](UpdateFlowWorld& w, ReleaseInfo&) { w.probe_error = "Invalid argument (os error 22)"; },
                  "Invalid argument (os error 22)", 1),
      open_failed("exits 0, no window",
                  [](UpdateFlowWorld& w, ReleaseInfo&) { w.exit_after = std::chrono::milliseconds(100); },
                  "新版设置窗口尚未就绪", 1),
      open_failed("a window of another version",
                  [](UpdateFlowWorld& w, ReleaseInfo&) {
                    // This window is there from the beginning, but the flow asks for 20401, so the
                    // answer stays no until the time is up.
                    w.window_after = std::chrono::milliseconds(0);
                    w.window_marker = 20399;
                  },
                  "新版设置窗口尚未就绪", 1),
      {"window with marker 20401", [](UpdateFlowWorld& w, ReleaseInfo&) { w.window_after = std::chrono::seconds(3); },
       Kind::AppliedShown, "T:msg.done", "", true, true, 1},
      // A start that ended with 0 may have handed over to a window still coming.
      {"exits 0, then the window appears",
       [](UpdateFlowWorld& w, ReleaseInfo&) {
         // The program is gone at 100 ms and the window comes at 2 s, so an end with 0 must not
         // stop the polling.
         w.exit_after = std::chrono::milliseconds(100);
         w.window_after = std::chrono::seconds(2);
       },
       Kind::AppliedShown, "T:msg.done", "", true, true, 1},
  };
  for (const auto& c : cases) expect_run(c);
}

TEST(UpdateFlow, TheNewProgramIsStartedOnTheAboutPageAndGivenTwelveSecondsInFiftyMillisecondSteps) {
  {
    UpdateFlowWorld world;
    // The last step before the limit: 11,950 / 50 = 239 sleeps, with the window looked for once
    // more after the last of them.
    world.window_after = std::chrono::milliseconds(11'950);
    const JobEvent event = world.run(world.offered());
    EXPECT_EQ(event.message, "T:msg.done");
    ASSERT_EQ(world.started.size(), 1u);
    EXPECT_EQ(world.started[0], (std::vector<std::string>{(world.install() / "tavn_settings").string(), "--page", "about"}));
    EXPECT_EQ(world.sleeps, 239);
    // The list cannot be empty here, since the run ends with msg.done only after a yes from
    // window_shown.
    for (const std::uint64_t marker : world.markers_asked) EXPECT_EQ(marker, 20401u);
  }
  {
    // Nothing is arranged, so the program keeps running and no window comes. The wait ends at
    // exactly 12,000 / 50 = 240 sleeps, with no step past the limit.
    UpdateFlowWorld world;
    const JobEvent event = world.run(world.offered());
    EXPECT_EQ(event.message, "T:msg.update.open_failed");
    EXPECT_EQ(world.elapsed, std::chrono::seconds(12));
    EXPECT_EQ(world.sleeps, 240);
  }
}

TEST(UpdateFlow, ASecondRunWhileOneHoldsTheLockDoesNothing) {
  UpdateFlowWorld world;
  // No run has made the folder yet, and the lock file needs it.
  std::filesystem::create_directories(world.update_folder());
  // Holder and run are in the same process, so the lock has to work between two openings of the
  // file. A lock owned by the process as a whole, like that of fcntl's F_SETLK, would let the run
  // through.
  auto held = settings_platform::try_install_lock(world.update_folder() / kInstallLockName);
  ASSERT_TRUE(held.has_value());
  // A value alone does not mean the lock was obtained: a file locked by someone else also gives a
  // value, with the state Busy.
  ASSERT_EQ(held->state, settings_platform::InstallLockState::Held);
  const JobEvent event = world.run(world.offered());
  EXPECT_EQ(event.message, "T:msg.task_running");
  EXPECT_TRUE(std::holds_alternative<ev::UpdateChecked>(event.payload));
  EXPECT_TRUE(world.log.lines.empty());
  // The lock is tried before the network is used, so a refused run leaves no trace on the server.
  EXPECT_EQ(world.requests(), 0u);
  EXPECT_FALSE(world.installer_ran());

  // Letting go of the lock is enough for the next run to succeed; the file itself may stay.
  held->lock.reset();
  world.window_after = std::chrono::milliseconds(0);
  EXPECT_EQ(world.run(world.offered()).message, "T:msg.done");
}

TEST(UpdateFlow, TheLockFileIsPrivateAndFreedWithTheResult) {
  UpdateFlowWorld world;
  world.window_after = std::chrono::milliseconds(0);
  ASSERT_EQ(world.run(world.offered()).message, "T:msg.done");
  const auto lock_file = world.update_folder() / kInstallLockName;
  // The file outlives the run, readable and writable by its owner alone. What ends with the run is
  // the lock on it, as the next attempt shows.
  EXPECT_EQ(std::filesystem::status(lock_file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto again = settings_platform::try_install_lock(lock_file);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->state, settings_platform::InstallLockState::Held);
}

// An existing lock file made readable by another umask is made private again; a folder, a FIFO
// or a link at its name is never taken for the lock.
// Every road posts once, and while install.lock is still held: a second run asked from inside
// the post finds it busy.
TEST(UpdateFlow, EachRunPostsOnceWhileItStillHoldsTheLock) {
  // Four ways out of the flow: success, a stop before the manifest is asked, a stop after the
  // download, and the wait running out.
  const struct {
    const char* name;
    std::function<void(UpdateFlowWorld&)> arrange;
  } cases[] = {
      {"installed and shown", [](UpdateFlowWorld& w) { w.window_after = std::chrono::milliseconds(0); }},
      {"offline after the offer", [](UpdateFlowWorld& w) { w.settings.offline_mode = true; }},
      {"bad signature", [](UpdateFlowWorld& w) { w.sign_other_bytes(); }},
      {"no window in time", [](UpdateFlowWorld&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateFlowWorld world;
    c.arrange(world);
    int posts = 0;
    // Stays empty if no post came or the attempt itself failed, and an empty optional does not
    // equal Busy, so neither can pass for a held lock.
    std::optional<settings_platform::InstallLockState> during_post;
    // This form hands the event to a callback in place of returning it, which lets the test look
    // at the lock at the very moment of the post.
    run_update_control(world.offered(), world.page_base, UiTables{&testing::flow_texts(), nullptr}, world.env(),
                       [&](JobEvent) {
                         ++posts;
                         auto other = settings_platform::try_install_lock(world.update_folder() / kInstallLockName);
                         if (other) during_post = other->state;
                       });
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(during_post, settings_platform::InstallLockState::Busy);
  }
}

TEST(UpdateFlow, OnlyARegularFileIsTheInstallLock) {
  namespace fs = std::filesystem;
  UpdateFlowWorld world;
  fs::create_directories(world.update_folder());
  const fs::path lock_file = world.update_folder() / kInstallLockName;
  testdata::write_file(lock_file, "");
  fs::permissions(lock_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  // The result is a temporary, so its lock is let go at the end of this statement, before the file
  // is removed below.
  ASSERT_TRUE(settings_platform::try_install_lock(lock_file).has_value());
  EXPECT_EQ(fs::status(lock_file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
  } planted[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link", [&](const fs::path& p) { fs::create_symlink(world.install() / "update-signing.pem", p); }},
  };
  for (const auto& c : planted) {
    SCOPED_TRACE(c.name);
    // Clears a file, a folder or a link alike. A link is removed without touching its target, so
    // the public key stays in place.
    fs::remove_all(lock_file);
    c.plant(lock_file);
    EXPECT_FALSE(settings_platform::try_install_lock(lock_file).has_value());
    const JobEvent event = world.run(world.offered());
    EXPECT_EQ(event.message, "T:msg.update.install_failed");
    // The count runs over the whole loop, so zero here also covers the runs of the earlier cases:
    // without a lock the flow does not go to the network.
    EXPECT_EQ(world.requests(), 0u);
  }
}

}  // namespace
}  // namespace tavn::settings_update
