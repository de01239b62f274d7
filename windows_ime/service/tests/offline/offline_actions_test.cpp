// SPDX-License-Identifier: Apache-2.0
// The five offline package actions over a runtime of their own: the refusals, the languages the
// download keeps and stores, one job at a time, pause, cancel, delete and the switch, and the
// snapshot every reply carries.
#include "offline/offline_actions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "net/api_error.h"
#include "offline/manifest.h"
#include "offline/offline_snapshot.h"
#include "package_fixture.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// Drives the action functions over the base fixture's store, runtime and loopback server. Thread
// starting is replaced, so a job runs only when a test wants it to: parked and called by hand, or
// inline before the action returns. That lets a test look at the state between the start of a job
// and its first step.
class OfflineActionsTest : public testdata::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // Reads runtime_ at the time of the call. A test can replace this function to play a machine
    // with no runtime.
    env_.runtime = [this] { return runtime_; };
    env_.start_thread = [this](std::string name, std::function<void()> body) {
      // The name is recorded before the refusal is looked at, so thread_names_ counts attempts,
      // not running jobs.
      thread_names_.push_back(name);
      if (refuse_threads_) return false;
      if (run_jobs_) {
        // Inline, the action returns only after the whole job has ended. Parked, the runtime keeps
        // its control and progress as though the job were still running.
        body();
      } else {
        parked_.push_back(std::move(body));
      }
      return true;
    };
    // Must follow PackageTest::SetUp, which puts the fake clock into the base's task environment.
    // A copy taken earlier would miss it.
    env_.task = PackageTest::env_;
  }

  std::vector<std::string> chosen() { return current_settings(*store_)->offline_ai_languages; }
  // A failed ASSERT in this helper leaves only the helper, not the test that called it.
  void choose(std::vector<std::string> langs) {
    ASSERT_TRUE(update_settings(*store_, [&](Settings& s) { s.offline_ai_languages = langs; }));
  }

  // Hides the base's env_, which is a PackageTaskEnv, so the base's one has to be named as
  // PackageTest::env_.
  OfflineActionEnv env_;
  std::vector<std::string> thread_names_;
  std::vector<std::function<void()>> parked_;  // jobs started but not run yet
  bool run_jobs_ = false;
  bool refuse_threads_ = false;
};

TEST_F(OfflineActionsTest, TheDownloadKeepsThePackagesLanguagesAndStoresThem) {
  choose({"mn_cyrl"});
  {
    const auto guard = lock_offline_state(*runtime_);
    // An old failure text is planted so that the empty message expected below shows that a new
    // start clears it.
    runtime_->last_notice = "下载失败（500）";
  }
  // "zh" is dropped, the other two keep the order of the request, and the result replaces the
  // stored {"mn_cyrl"}.
  const response::ControlResult started = offline_download_action(*store_, {"mvf", "zh", "mn_cyrl"}, env_);
  EXPECT_TRUE(started.ok);
  EXPECT_EQ(started.message, "");
  EXPECT_EQ(chosen(), (std::vector<std::string>{"mvf", "mn_cyrl"}));
  // ASSERT rather than EXPECT, because parked_.front() below needs a job that was really started.
  ASSERT_EQ(thread_names_, std::vector<std::string>{"tavn-offline-dl"});
  ASSERT_TRUE(started.offline);
  EXPECT_EQ(started.offline->state, OfflineState::downloading);
  EXPECT_TRUE(started.offline->busy);
  // The job is parked and has not run a step, so the progress is still the start record.
  EXPECT_EQ(started.offline->download, DownloadProgress{});
  EXPECT_EQ(started.offline->message, "");

  // The job runs the task with the kept languages.
  parked_.front()();
  // The job has run to its end on the test's own thread, so the manifest can be read without
  // waiting.
  EXPECT_EQ(load_offline_manifest(runtime_->layout.manifest).langs, (std::vector<std::string>{"mvf", "mn_cyrl"}));
  EXPECT_NE(requests_to("/api/v1/offline/package/url").front().body.find(R"(["mvf","mn_cyrl"])"), std::string::npos);
}

TEST_F(OfflineActionsTest, TheDownloadRefusesWithTheReasonAndStartsNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> asked;
    std::vector<std::string> stored;
    std::string message;
  };
  // Codes match exactly: "MVF" fails on case and " mvf" on its leading space. The second case also
  // shows that the stored {"mn_cyrl"} steps in only for an empty request, not for one whose codes
  // were all dropped.
  const Case cases[] = {
      {"nothing asked, nothing stored", {}, {}, "请先勾选要下载的语种"},
      {"only unsupported codes", {"zh", "MVF", " mvf"}, {"mn_cyrl"}, "请先勾选要下载的语种"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.stored);
    const response::ControlResult refused = offline_download_action(*store_, c.asked, env_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, c.message);
    // A refusal must leave the stored choice as it was, because the next empty request falls back
    // on it.
    EXPECT_EQ(chosen(), c.stored);
    ASSERT_TRUE(refused.offline);
    EXPECT_EQ(refused.offline->state, OfflineState::not_downloaded);
  }
  // An empty request downloads what was chosen last time.
  choose({"mvf"});
  EXPECT_TRUE(offline_download_action(*store_, {}, env_).ok);
  EXPECT_EQ(chosen(), std::vector<std::string>{"mvf"});
  // The count covers the whole test, so the one start belongs to the last download and the refused
  // cases made none.
  EXPECT_EQ(thread_names_.size(), 1u);
}

TEST_F(OfflineActionsTest, SignedOutAndOfflineModeRefuseTheDownload) {
  // Only the file is written, with no refresh_account_state as in sign_in, so the action has to
  // notice the change by itself.
  ASSERT_TRUE(store_account_file(store_->account_path, AccountRecord{"", "", true}));
  const response::ControlResult signed_out = offline_download_action(*store_, {"mvf"}, env_);
  EXPECT_EQ(signed_out.message, "请先登录");
  ASSERT_TRUE(signed_out.offline);
  EXPECT_EQ(signed_out.offline->state, OfflineState::signed_out);

  sign_in(7);
  set_offline_mode_switch(true);
  const response::ControlResult offline = offline_download_action(*store_, {"mvf"}, env_);
  // The switch is set without a store or runtime, so it does not end with this fixture. It is
  // turned off before the checks so that later tests start without it.
  set_offline_mode_switch(false);
  EXPECT_FALSE(offline.ok);
  EXPECT_EQ(offline.message, "单机模式已开启，联网功能不可用");
  EXPECT_EQ(offline_mode_refusal(), kOfflineModeText);
  EXPECT_TRUE(thread_names_.empty());
}

TEST_F(OfflineActionsTest, WithoutARuntimeEveryActionIsUnsupported) {
  env_.runtime = [] { return std::shared_ptr<OfflineRuntime>(); };
  const std::vector<response::ControlResult> results = {
      offline_download_action(*store_, {"mvf"}, env_), offline_pause_action(*store_, env_),
      offline_cancel_download_action(*store_, env_), offline_delete_packages_action(*store_, env_),
      offline_set_enabled_action(*store_, true, env_), offline_status_action(*store_, env_)};
  for (const response::ControlResult& result : results) {
    // The whole result is compared, so the reason must stand both in the message and in the
    // snapshot. Pause, cancel and status fail here too, although they succeed on an idle runtime.
    EXPECT_EQ(result, (response::ControlResult{false, "需要 64 位 Windows 10 或更高版本",
                                               unsupported_offline_snapshot("需要 64 位 Windows 10 或更高版本"),
                                               std::nullopt, "", ""}));
  }
  EXPECT_TRUE(thread_names_.empty());
}

TEST_F(OfflineActionsTest, ADownloadAfterAPauseTheTaskHasNotSeenResumesTheSameJob) {
  ASSERT_TRUE(offline_download_action(*store_, {"mvf"}, env_).ok);
  // Kept to prove later that the resume reuses this very object instead of making a new control.
  const std::shared_ptr<DownloadControl> control = runtime_->control;
  const response::ControlResult paused = offline_pause_action(*store_, env_);
  EXPECT_TRUE(paused.ok);
  EXPECT_TRUE(control->pause.load());
  ASSERT_TRUE(paused.offline && paused.offline->download);
  // The parked task has not run, so the action itself must have written the "paused" phase along
  // with the flag.
  EXPECT_EQ(paused.offline->download->phase, "paused");
  EXPECT_TRUE(paused.offline->download->paused);

  const response::ControlResult resumed = offline_download_action(*store_, {"mvf"}, env_);
  EXPECT_TRUE(resumed.ok);
  EXPECT_FALSE(control->pause.load());
  EXPECT_EQ(runtime_->control, control);
  ASSERT_TRUE(resumed.offline && resumed.offline->download);
  EXPECT_EQ(resumed.offline->download->phase, "downloading");
  EXPECT_FALSE(resumed.offline->download->paused);
  EXPECT_EQ(thread_names_.size(), 1u);

  // Once the task has ended paused, a download is a new job from "building".
  {
    // Imitates a task that ended paused: the control is gone and the phase stays "paused". The
    // phase was the same before the resume above, so the missing control is what makes the next
    // download a new job with a second thread.
    const auto guard = lock_offline_state(*runtime_);
    runtime_->control.reset();
    runtime_->progress->phase = "paused";
  }
  const response::ControlResult again = offline_download_action(*store_, {"mvf"}, env_);
  EXPECT_EQ(thread_names_.size(), 2u);
  ASSERT_TRUE(again.offline && again.offline->download);
  EXPECT_EQ(again.offline->download->phase, "building");
}

TEST_F(OfflineActionsTest, PauseAndCancelWithoutAJobChangeNothing) {
  const response::ControlResult paused = offline_pause_action(*store_, env_);
  EXPECT_TRUE(paused.ok);
  ASSERT_TRUE(paused.offline);
  // An idle pause succeeds but must not create a progress record, which would make the snapshot
  // show a download.
  EXPECT_FALSE(paused.offline->download);
  EXPECT_FALSE(paused.offline->busy);
  EXPECT_TRUE(offline_cancel_download_action(*store_, env_).ok);
  EXPECT_FALSE(runtime_->progress);
}

TEST_F(OfflineActionsTest, AThreadThatCannotStartLeavesNoJobBehind) {
  refuse_threads_ = true;
  const response::ControlResult refused = offline_download_action(*store_, {"mvf"}, env_);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "启动下载线程失败");
  // Control and progress must both be empty again, or the next download would meet the traces of a
  // job that does not exist.
  EXPECT_FALSE(runtime_->control);
  EXPECT_FALSE(runtime_->progress);
  refuse_threads_ = false;
  EXPECT_TRUE(offline_download_action(*store_, {"mvf"}, env_).ok);
  // One refused attempt and one real start.
  EXPECT_EQ(thread_names_.size(), 2u);
}

TEST_F(OfflineActionsTest, DeleteCancelsTheJobAndLeavesTheDefaultsSwitchedOff) {
  // The first download runs inline, so there are real files, a manifest and a switched-on setting
  // to delete. The test never sets that switch itself; the finished install did.
  run_jobs_ = true;
  ASSERT_TRUE(offline_download_action(*store_, {"mvf", "mn_cyrl"}, env_).ok);
  ASSERT_TRUE(fs::exists(runtime_->layout.pkg / "data"));
  ASSERT_TRUE(current_settings(*store_)->offline_ai_enabled);
  // The second job stays parked, so the delete meets a download that is still under way.
  run_jobs_ = false;
  ASSERT_TRUE(offline_download_action(*store_, {"mvf"}, env_).ok);
  const std::shared_ptr<DownloadControl> control = runtime_->control;
  {
    const auto guard = lock_offline_state(*runtime_);
    runtime_->last_notice = "old";
  }
  const response::ControlResult deleted = offline_delete_packages_action(*store_, env_);
  EXPECT_TRUE(deleted.ok);
  // The job cannot run before the delete returns, since both share this thread. The delete may
  // therefore only raise the flag; waiting for the job to end would hang here.
  EXPECT_TRUE(control->cancel.load());
  EXPECT_FALSE(fs::exists(runtime_->layout.pkg));
  EXPECT_FALSE(fs::exists(runtime_->layout.downloads));
  EXPECT_EQ(load_offline_manifest(runtime_->layout.manifest), OfflineManifest{});
  EXPECT_FALSE(current_settings(*store_)->offline_ai_enabled);
  ASSERT_TRUE(deleted.offline);
  EXPECT_EQ(deleted.offline->message, "");
  EXPECT_FALSE(deleted.offline->enabled);
  // The cancelled job ends as the task ends it.
  parked_.front()();
  EXPECT_FALSE(runtime_->control);
  EXPECT_FALSE(runtime_->progress);

  // With nothing installed: the same, and still true.
  EXPECT_TRUE(offline_delete_packages_action(*store_, env_).ok);
  EXPECT_EQ(load_offline_manifest(runtime_->layout.manifest), OfflineManifest{});
}

TEST_F(OfflineActionsTest, TheSwitchIsWrittenOnlyWhenItChanges) {
  // The file's write time stands in for "a write happened": it must move on the first call and
  // stay put on the second, which asks for the value already stored.
  const auto before = fs::last_write_time(store_->settings_path);
  EXPECT_TRUE(offline_set_enabled_action(*store_, true, env_).ok);
  const auto first = fs::last_write_time(store_->settings_path);
  EXPECT_NE(first, before);
  EXPECT_TRUE(current_settings(*store_)->offline_ai_enabled);
  const response::ControlResult again = offline_set_enabled_action(*store_, true, env_);
  EXPECT_EQ(fs::last_write_time(store_->settings_path), first);
  ASSERT_TRUE(again.offline);
  EXPECT_TRUE(again.offline->enabled);
}

TEST_F(OfflineActionsTest, TheSnapshotTellsTheStateOfThePackage) {
  choose({"mvf"});
  // Settings are read anew on each call, and the last argument says whether the user is signed in.
  auto snapshot = [&] { return offline_snapshot(*runtime_, *current_settings(*store_), true); };
  auto set = [&](auto change) {
    const auto guard = lock_offline_state(*runtime_);
    change(*runtime_);
  };
  EXPECT_EQ(snapshot().state, OfflineState::not_downloaded);
  EXPECT_EQ(snapshot().error_code, "0");
  EXPECT_TRUE(snapshot().visible);
  set([](OfflineRuntime& r) { r.last_notice = "下载失败（500）"; });
  EXPECT_EQ(snapshot().state, OfflineState::error);
  EXPECT_EQ(snapshot().message, "下载失败（500）");
  EXPECT_EQ(snapshot().error_code, "1");
  // last_notice is still set from above, so these phases also show that a running job outranks an
  // old failure.
  for (const char* phase : {"building", "downloading", "paused"}) {
    set([&](OfflineRuntime& r) {
      r.progress.emplace();
      r.progress->phase = phase;
    });
    EXPECT_EQ(snapshot().state, OfflineState::downloading) << phase;
  }
  set([](OfflineRuntime& r) { r.progress->phase = "extracting"; });
  EXPECT_EQ(snapshot().state, OfflineState::provisioning);
  set([](OfflineRuntime& r) {
    r.progress.reset();
    r.manifest.installed["ocr"]["mon_i"] = InstalledModel{"ab", 1234};
    r.manifest.version = "2.0";
    r.manifest.dialect = "kb";
    r.last_source = "local";
  });
  // The notice has still not been cleared, so an installed model outranks it as well and the state
  // is ready, not error.
  OfflineSnapshot installed = snapshot();
  EXPECT_EQ(installed.state, OfflineState::ready);
  // Both languages are listed, in this order, whatever is installed. The mon_i model counts for
  // mvf with its 1234 bytes, while mn_cyrl stays available with size 0.
  EXPECT_EQ(installed.langs, (std::vector<LangStatus>{{"mn_cyrl", OcrAvailability::available, 0, false},
                                                      {"mvf", OcrAvailability::installed, 1234, true}}));
  EXPECT_EQ(installed.version, "2.0");
  EXPECT_EQ(installed.dialect, "kb");
  EXPECT_EQ(installed.last_source, "local");
  set([](OfflineRuntime& r) { r.enabled = true; });
  // Index 1 is mvf. Its model was already installed; only the runtime's enabled flag lifts it to
  // ready.
  EXPECT_EQ(snapshot().langs[1].ocr, OcrAvailability::ready);
  EXPECT_TRUE(snapshot().enabled);
  // Being signed out hides even an installed and enabled package.
  EXPECT_EQ(offline_snapshot(*runtime_, *current_settings(*store_), false).state, OfflineState::signed_out);
}

TEST_F(OfflineActionsTest, TheStatusIsTheSnapshotOfTheMomentAndTakesASignInAtOnce) {
  choose({"mvf"});
  ASSERT_TRUE(store_account_file(store_->account_path, AccountRecord{"", "", true}));
  const response::ControlResult signed_out = offline_status_action(*store_, env_);
  EXPECT_TRUE(signed_out.ok);
  ASSERT_TRUE(signed_out.offline);
  EXPECT_EQ(signed_out.offline->state, OfflineState::signed_out);
  sign_in(7);
  const response::ControlResult status = offline_status_action(*store_, env_);
  EXPECT_TRUE(status.ok);
  EXPECT_TRUE(status.message.empty());
  // Compares every field with a snapshot taken directly, so the action may add nothing of its own.
  EXPECT_EQ(status.offline, offline_snapshot(*runtime_, *current_settings(*store_), true));
  EXPECT_EQ(status.offline->state, OfflineState::not_downloaded);
  EXPECT_TRUE(thread_names_.empty()) << "nothing is started";
}

}  // namespace
}  // namespace tavn
