// SPDX-License-Identifier: Apache-2.0
// The developer run played against a real settings window: a job that ends within the wait is
// heard by the window before the script goes on, one that does not end holds the run no longer
// than the wait, and a frame shows the fields' texts.
#include "window/ui_script_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "model/translate_page.h"
#include "platform/window_system/window_clock.h"
#include "settings_window_fixture.h"
#include "temp_dir/temp_dir.h"
#include "window/job_results.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

using std::chrono::milliseconds;

class UiScriptRunTest : public testing::SettingsWindowTest {
 protected:
  void TearDown() override {
    if (job_.joinable()) job_.join();
    (void)take_job_results();
    use_steady_window_clock();
    SettingsWindowTest::TearDown();
  }
  // A job of its own thread that posts its one result when released.
  void start_job(std::shared_future<void> release) {
    count_job_started();
    job_ = std::thread([release] {
      release.wait();
      post_job_result(done_failure("job over"), true);
    });
  }
  std::thread job_;
};

TEST_F(UiScriptRunTest, WaitForJobsEndsWhenTheirResultsAreHeardOrAtItsBound) {
  struct Case {
    const char* what;
    milliseconds job_ends_after;  // negative: only after the run
    std::uint32_t wait_ms;
    bool settled;
  };
  const Case cases[] = {
      {"a job ending within the wait", milliseconds(40), 10000, true},
      {"a job that does not end", milliseconds(-1), 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create(kWsOverlappedWindow | kWsVisible);
    std::promise<void> release;
    start_job(release.get_future().share());
    std::thread releaser;
    if (c.job_ends_after.count() >= 0) {
      releaser = std::thread([&release, after = c.job_ends_after] {
        std::this_thread::sleep_for(after);
        release.set_value();
      });
    }
    const std::vector<UiCommand> script = {UiWaitJobs{c.wait_ms}};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(play_ui_script(window_, script, dir_));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(jobs_settled(), c.settled) << "the window took the result before the script went on";
    if (!c.settled) {
      EXPECT_GE(took, milliseconds(c.wait_ms));
      EXPECT_LT(took, milliseconds(c.wait_ms) + std::chrono::seconds(5)) << "the bound holds";
      release.set_value();
    }
    if (releaser.joinable()) releaser.join();
    job_.join();
    (void)take_job_results();
    if (is_window(window_)) (void)destroy_window(window_);
    if (window_state_cell().present()) discard_window_state();
  }
}

// The fields draw nothing on this window system: a frame of the run shows what they hold, drawn
// over the window's own picture, which has only the page.
TEST_F(UiScriptRunTest, AFrameShowsWhatTheTextFieldsHold) {
  // Texts need fonts: the window of this test draws with Debian's.
  WindowStateSources with_fonts = sources(testing::apps_light);
  with_fonts.make_fonts = [] {
    static auto* const store = new settings_layout::testing_fonts::DebianFontStore;
    return store->folders.store(store->log);
  };
  replace_window_state_sources(with_fonts);
  std::vector<std::string> frames;
  // Both texts give the same page (its Clear button and all); only the fields differ.
  for (const char* text : {"typed into the field", "x"}) {
    create(kWsOverlappedWindow | kWsVisible);
    testing::with_state([text](SettingsWindowState& s) {
      s.current_page = testing::page_position(s.page_models, "translate");
      s.page_data.translate_mode = 0;
      s.text_values[std::string(settings_model::kTranslateInputId)] = text;
      refresh_page(s);
    });
    const std::vector<UiCommand> script = {UiFrame{"frame"}};
    ASSERT_TRUE(play_ui_script(window_, script, dir_));
    frames.push_back(testdata::read_file(dir_ / "frame.png"));
    if (is_window(window_)) (void)destroy_window(window_);
    if (window_state_cell().present()) discard_window_state();
  }
  EXPECT_FALSE(frames[0].empty());
  EXPECT_TRUE(frames[0] != frames[1]) << "the input's text is in the frame";
}

}  // namespace
}  // namespace tavn::settings_window
