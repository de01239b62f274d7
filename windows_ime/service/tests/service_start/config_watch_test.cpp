// SPDX-License-Identifier: Apache-2.0
// The settings watcher over a real data folder: what another program writes reaches the UI as one
// redraw request, bursts collapse into one until the UI has redrawn, nothing is posted for a change
// made before the host window exists, and the loop lets go once told to stop.
#include "service_start/config_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../dirs/scoped_env.h"
#include "data_load/load_data_dir.h"
#include "ime_core/platform/child_process.h"
#include "shared_state/ui_handle.h"
#include "shared_state/ui_post.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Stands in for the host window and records every post with the time it arrived. The watcher
// thread posts while the test thread reads, so the list is touched only under the mutex.
class TimedPoster final : public UiPoster {
 public:
  struct Post {
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
    Clock::time_point at;
  };
  // The post is recorded before the answer is given, so a refused one still counts in redraws().
  bool post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
    std::lock_guard guard(mutex_);
    posts_.push_back({message, wparam, lparam, Clock::now()});
    return accept.load();
  }
  // Returns a copy, so a test can walk the list while the watcher goes on posting.
  std::vector<Post> posts() {
    std::lock_guard guard(mutex_);
    return posts_;
  }
  std::atomic<bool> accept{true};

 private:
  std::mutex mutex_;
  std::vector<Post> posts_;
};

class QuietLog final : public LogSink {
 public:
  void write(LogLevel, std::string_view) override {}
};

// Polls every 5 ms until the condition holds or the limit passes. The condition is tested before
// the deadline, so it runs at least once even with a limit of zero.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class ConfigWatchTest : public testdata::TempDirTest {
 protected:
  // The settings file is written before the store is loaded. It starts at size 18, which no test
  // writes again, so each size a test writes is a real change.
  void SetUp() override {
    TempDirTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    std::filesystem::create_directories(dir_ / "data");
    write_settings(R"({"win_font_size": 18})");
    store_ = load_data_dir(data_paths_in(dir_ / "data"), log_);
  }
  // The watcher is joined while the store still exists, because stop_watcher() sets the flag
  // inside it. This also runs after a failed ASSERT, when a thread left joinable would terminate
  // the program on destruction.
  void TearDown() override {
    stop_watcher();
    store_.reset();
    config_.reset();
    TempDirTest::TearDown();
  }

  // The thread holds its own references to the store and the UI handle. Call it once per test:
  // assigning over a joinable thread terminates the program.
  void start_watcher(std::chrono::milliseconds period = kConfigWatchPeriod) {
    watcher_ = std::thread([store = store_, ui = ui_, period] { config_watch_loop(store, ui, period); });
  }
  // Does nothing when no watcher was started, as in the test that runs its own loop. The stop flag
  // is not cleared again, so the store cannot serve a second watcher.
  void stop_watcher() {
    if (!watcher_.joinable()) return;
    store_->watcher_stop.store(true);
    watcher_.join();
  }
  void show_window() { ui_->host_window.store(poster_); }

  std::filesystem::path settings_path() const { return dir_ / "data" / "settings.json"; }
  void write_settings(const std::string& text) const {
    std::ofstream(settings_path(), std::ios::binary | std::ios::trunc) << text;
  }
  // As the settings program saves: another process replaces the file.
  void write_settings_from_another_process(const std::string& text) const {
    // The words after the script become $0, $1 and $2, so the JSON reaches printf as data and its
    // quotes survive. The mv within one folder is a rename: a reader finds the old file or the
    // complete new one.
    auto child = spawn_child_process("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\"",
                                                 "sh", text, settings_path().string()});
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(child.has_value()) << child.error();
    child->input.reset();
    auto exit = wait_child_process(child->pid);
    ASSERT_TRUE(exit.has_value()) << exit.error();
    ASSERT_EQ(exit->code, 0);
  }
  // Reads the store, not the file, so a new value shows that the watcher has taken it in.
  std::uint32_t font_size() const { return current_settings(*store_)->win_font_size; }
  std::size_t redraws() {
    std::size_t n = 0;
    for (const auto& post : poster_->posts()) n += post.message == kUiRepaintMessage ? 1 : 0;
    return n;
  }

  QuietLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<TimedPoster> poster_ = std::make_shared<TimedPoster>();
  std::thread watcher_;

 private:
  std::optional<testdata::ScopedEnv> config_;
};

TEST_F(ConfigWatchTest, ARewriteByAnotherProcessGivesOneRedrawWithin700Milliseconds) {
  show_window();
  start_watcher();
  std::this_thread::sleep_for(120ms);  // somewhere inside the first period
  // Several keys at once: one request, not one per key.
  write_settings_from_another_process(R"({"win_font_size": 24, "hotwords_enabled": false, "offline_mode": false})");
  // Taken after the child has exited, so its start-up time is not charged to the watcher. If the
  // watcher was quicker, the difference below is negative and still passes.
  const Clock::time_point written = Clock::now();
  ASSERT_TRUE(eventually([&] { return redraws() >= 1; }, 2000ms));
  const std::vector<TimedPoster::Post> posts = poster_->posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].message, kUiRepaintMessage);
  EXPECT_EQ(posts[0].wparam, 0u);
  EXPECT_EQ(posts[0].lparam, 0);
  EXPECT_LE(posts[0].at - written, 700ms);
  EXPECT_EQ(font_size(), 24u);
  std::this_thread::sleep_for(1200ms);  // two more passes see nothing new
  EXPECT_EQ(poster_->posts().size(), 1u);
}

TEST_F(ConfigWatchTest, ABurstPostsOnceUntilTheUiHasRedrawnThenTheNextChangePostsAgain) {
  show_window();
  start_watcher(20ms);
  const std::uint64_t before = store_->change_counter.load();
  for (std::uint32_t size = 19; size <= 23; ++size) {
    write_settings(R"({"win_font_size": )" + std::to_string(size) + "}");
    // Waiting for each size before writing the next keeps two rewrites from falling into one pass.
    // Sizes 19 to 23 thus give at least five changes, hence before + 5.
    ASSERT_TRUE(eventually([&] { return font_size() == size; })) << size;
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_GE(store_->change_counter.load(), before + 5) << "every rewrite was a change of its own";
  EXPECT_EQ(redraws(), 1u);

  // Plays the UI's part after a redraw; until here the pending flag has held back every post after
  // the first.
  clear_ui_repaint_pending(*ui_);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(redraws(), 1u) << "clearing the flag posts nothing by itself";
  write_settings(R"({"win_font_size": 30})");
  EXPECT_TRUE(eventually([&] { return redraws() == 2; }));
}

TEST_F(ConfigWatchTest, AFailedPostLetsTheNextChangePostAgain) {
  show_window();
  poster_->accept.store(false);
  start_watcher(20ms);
  write_settings(R"({"win_font_size": 25})");
  ASSERT_TRUE(eventually([&] { return redraws() == 1; }));
  // The attempt is recorded before the watcher learns it was refused, so the flag may fall
  // slightly later. Writing 26 while it was still set could lose that change's post.
  EXPECT_TRUE(eventually([&] { return !ui_->redraw_pending.load(); }));
  poster_->accept.store(true);
  write_settings(R"({"win_font_size": 26})");
  EXPECT_TRUE(eventually([&] { return redraws() == 2; }));
}

TEST_F(ConfigWatchTest, AChangeMadeBeforeTheWindowExistsIsNeverPosted) {
  start_watcher(20ms);
  write_settings(R"({"win_font_size": 27})");
  ASSERT_TRUE(eventually([&] { return font_size() == 27u; }));
  std::this_thread::sleep_for(150ms);  // the watcher has compared the version since
  show_window();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(redraws(), 0u);
  // A flag left set here would hold back the post for size 28 below.
  EXPECT_FALSE(ui_->redraw_pending.load());
  // The window now gets what changes after it came.
  write_settings(R"({"win_font_size": 28})");
  EXPECT_TRUE(eventually([&] { return redraws() == 1; }));
}

TEST_F(ConfigWatchTest, TheLoopReturnsOnceTheStopFlagIsSetAndLetsGoOfWhatItHeld) {
  show_window();
  // Shared with the thread by value, since a detached loop may outlive this test body.
  auto returned = std::make_shared<std::atomic<bool>>(false);
  // Without mutable the captures would be const, std::move would copy them, and the closure would
  // keep references of its own.
  std::thread loop([returned, store = store_, ui = ui_]() mutable {
    config_watch_loop(std::move(store), std::move(ui));
    returned->store(true);
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(returned->load());
  const Clock::time_point stopped = Clock::now();
  store_->watcher_stop.store(true);
  const bool ended = eventually([&] { return returned->load(); }, 2000ms);
  const auto waited = Clock::now() - stopped;
  if (!ended) {
    loop.detach();  // left behind, so that the test fails instead of hanging
    FAIL() << "the loop went on after the stop flag";
  }
  // The counts below are exact only after the join, when the thread's references are gone and the
  // fixture's single one remains.
  loop.join();
  EXPECT_LE(waited, 700ms) << "at most one more period";
  EXPECT_EQ(store_.use_count(), 1);
  EXPECT_EQ(ui_.use_count(), 1);
}

}  // namespace
}  // namespace tavn
