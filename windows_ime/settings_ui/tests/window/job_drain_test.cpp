// SPDX-License-Identifier: Apache-2.0
// The settings window applying its jobs' results on WM_APP+7: in the order they were posted, the
// stale and the unhandled ones dropped with their message, the toast from the others, and the
// close an installed update asks for only while the window is idle.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "job_test_support.h"
#include "platform/window_system/window_geometry.h"
#include "settings_window_fixture.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;
using testing::with_state;

// A handler of the test in place of a kind's, noting what it was given; the kind's own comes back
// at the end.
class ProbeHandler {
 public:
  // Registering returns the handler that was there, which is kept for the destructor. The lambda
  // holds this, so the probe must stay where it was built. It notes the message before running the
  // effect, and reports the event as applied so that the drain goes on to show its toast.
  explicit ProbeHandler(JobEventKind kind, std::function<void(SettingsWindowState&)> effect = {})
      : kind_(kind), previous_(register_job_event_handler(kind, [this, effect](SettingsWindowState& s, JobEvent& e) {
          messages.push_back(e.message);
          if (effect) effect(s);
          return EventUse::applied;
        })) {}
  // Puts back what the constructor replaced, so a probe made inside a loop affects that one
  // iteration.
  ~ProbeHandler() { register_job_event_handler(kind_, previous_); }
  // A copy would share the registered lambda's pointer to the first object and restore the old
  // handler a second time.
  ProbeHandler(const ProbeHandler&) = delete;
  ProbeHandler& operator=(const ProbeHandler&) = delete;

  std::vector<std::string> messages;

 private:
  JobEventKind kind_;
  JobEventHandler previous_;
};

class JobDrainTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    // The toast starts as "before", a text no event here carries, so an unchanged toast shows that
    // nothing was applied.
    with_state([](SettingsWindowState& s) {
      s.page_models = testing::navigable_pages();
      s.current_page = 0;
      s.toast_text = "before";
      relayout(s);
    });
  }
  void TearDown() override {
    // Joined before the queue is taken; a job ending later would leave its result for the next
    // test.
    starter_.join_all();
    (void)take_job_results();
    SettingsWindowTest::TearDown();
  }
  static std::string toast() {
    return with_state([](SettingsWindowState& s) { return s.toast_text; });
  }
  // Posts as a job's last event and lets the window take its messages.
  static void post_and_drain(JobEvent event) {
    // The final event posted next counts a job out, so one has to be counted in first.
    count_job_started();
    post_job_result(std::move(event), true);
    drain();
  }
  // Posting just queues the result. It reaches the state when the window takes its messages here.
  static void drain() { (void)process_queued_messages(); }
  void show_page(std::string_view id) {
    with_state([id](SettingsWindowState& s) {
      // The position is looked up by id in the present models, so the models have to be set before
      // a page is shown.
      s.current_page = testing::page_position(s.page_models, id);
      relayout(s);
    });
  }

  testing::JoiningJobStarter starter_;
};

TEST_F(JobDrainTest, ResultsApplyInTheOrderTheJobsFinishedAndTheLastMessageStays) {
  ProbeHandler done(JobEventKind::Done);
  for (const char* message : {"first", "second", "", "third"}) {
    // The message is captured by value because the body runs on another thread. Joining after each
    // start makes the order of finishing the order of the list.
    start_job([message](const JobPost& post) { post(JobEvent{message, ev::Done{}}, true); }, done_failure);
    starter_.join_all();
  }
  // All four jobs have ended, yet the state is untouched until the window takes its messages.
  EXPECT_EQ(toast(), "before");
  drain();
  EXPECT_EQ(done.messages, (std::vector<std::string>{"first", "second", "", "third"}));
  EXPECT_EQ(toast(), "third");
  // An empty message leaves the toast as it is.
  post_and_drain(JobEvent{"", ev::Done{}});
  EXPECT_EQ(toast(), "third");
  EXPECT_EQ(running_job_count(), 0);
}

TEST_F(JobDrainTest, AResultOlderThanItsRequestIsDroppedWithItsMessage) {
  // These are the numbers the window now waits for. The rows pair each with an equal and a smaller
  // one: with translation_generation at 5, a text marked 5 is applied and one marked 4 is dropped.
  with_state([](SettingsWindowState& s) {
    s.jobs.translation_generation = 5;
    s.jobs.document_sequence = 3;
    s.jobs.capture_request = 9;
    s.jobs.screenshot_request = 4;
  });
  struct Case {
    const char* name;
    ev::Payload payload;
    bool current;
  };
  const Case cases[] = {
      {"recognised text of the current generation", ev::RecognizedText{"t", "cloud", 5, nullptr}, true},
      {"recognised text of an older generation", ev::RecognizedText{"t", "cloud", 4, nullptr}, false},
      {"translation of the current generation", ev::TranslationDone{{}, 5}, true},
      {"translation of an older generation", ev::TranslationDone{{}, 2}, false},
      {"document of the current sequence", ev::DocumentPages{nullptr, "/a.pdf", "zh", 3}, true},
      {"document of an older sequence", ev::DocumentPages{nullptr, "/a.pdf", "zh", 2}, false},
      {"offline recognition for the current capture", ev::OfflineEnabled{"", 9, 0, Language::Mvf, {}}, true},
      {"offline recognition for an older capture", ev::OfflineEnabled{"", 8, 0, Language::Mvf, {}}, false},
      {"screenshot test of the current request", ev::ScreenshotRecognized{{}, "", 4, 1}, true},
      {"screenshot test of an older request", ev::ScreenshotRecognized{{}, "", 3, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobEvent event{std::string("message of ") + c.name, c.payload};
    // The kind comes from the payload, so the probe always stands in for the handler this row's
    // event would reach. A dropped event must not get to it, hence 0 messages.
    ProbeHandler probe(event.kind());
    with_state([](SettingsWindowState& s) { s.toast_text = "before"; });
    post_and_drain(event);
    EXPECT_EQ(probe.messages.size(), c.current ? 1u : 0u);
    EXPECT_EQ(toast(), c.current ? event.message : "before");
  }
}

TEST_F(JobDrainTest, AResultOfAKindWithoutItsHandlerIsDroppedWithItsMessage) {
  // No probe is registered here, so this kind has no handler and its text is lost. The Done event
  // after it shows that the drain itself still works.
  post_and_drain(JobEvent{"code sent", ev::SignInStep{true, 60}});
  EXPECT_EQ(toast(), "before");
  post_and_drain(JobEvent{"done", ev::Done{}});
  EXPECT_EQ(toast(), "done");
}

TEST_F(JobDrainTest, AJobThatThrowsStillClearsItsBusyFlag) {
  // The word packs' handler clears their busy flag on every result, as the feature's does.
  ProbeHandler packs(JobEventKind::WordPacksLoaded,
                     [](SettingsWindowState& s) { s.page_data.wordpack_busy = false; });
  with_state([](SettingsWindowState& s) { s.page_data.wordpack_busy = true; });
  // The body throws before it posts anything, so the frame calls the second function with "boom"
  // and posts what that returns as the final event. That gives the handler its one result, and
  // with it the chance to clear the flag.
  start_job([](const JobPost&) { throw std::runtime_error("boom"); },
            [](std::string text) { return JobEvent{"", ev::WordPacksLoaded{std::move(text), std::nullopt}}; });
  starter_.join_all();
  drain();
  EXPECT_EQ(packs.messages.size(), 1u);
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.page_data.wordpack_busy; }));
  EXPECT_EQ(running_job_count(), 0);
}

TEST_F(JobDrainTest, AnInstalledUpdateDropsTheOfferAndKeepsTheUpdateBusy) {
  // The offer is held twice, as the page's text and as the release to install, and both have to
  // go. The busy flag starts out false, so finding it true afterwards shows that the event set it.
  with_state([](SettingsWindowState& s) {
    s.page_data.update_available = settings_model::UpdateOffer{"1.2.0"};
    s.available_release = ReleaseInfo{};
    s.available_release->version_name = "1.2.0";
    s.page_data.update_busy = false;
  });
  post_and_drain(JobEvent{"restart to finish", ev::UpdateApplied{false}});
  EXPECT_TRUE(is_window(window_));
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.available_release.has_value()) << "the release it installed is no offer any more";
    EXPECT_FALSE(s.page_data.update_available.has_value());
    EXPECT_TRUE(s.page_data.update_busy);
    EXPECT_EQ(s.toast_text, "restart to finish");
  });
}

TEST_F(JobDrainTest, TheCloseAfterAnUpdateHappensOnlyForAnIdleWindow) {
  struct Case {
    const char* name;
    std::string_view page;
    bool close;
    bool sheet;
    bool question;
    bool job_running;
    bool disabled;
    bool closes;
  };
  // The first row meets every condition. Each later one changes a single thing, so a window that
  // closes there points at the condition that was missed.
  const Case cases[] = {
      {"idle on the about page", "about", true, false, false, false, false, true},
      {"no close asked", "about", false, false, false, false, false, false},
      {"another page", "input", true, false, false, false, false, false},
      {"a sheet open", "about", true, true, false, false, false, false},
      {"a question open", "about", true, false, true, false, false, false},
      {"another job running", "about", true, false, false, true, false, false},
      {"the window disabled", "about", true, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row that closed the window leaves none for the next, so a new one is made and given its
    // pages. Messages still queued for the old window are taken away first.
    if (!is_window(window_)) {
      (void)testing::take_queued_messages();
      create();
      with_state([](SettingsWindowState& s) {
        s.page_models = testing::navigable_pages();
        relayout(s);
      });
    }
    show_page(c.page);
    with_state([&](SettingsWindowState& s) {
      if (c.sheet) s.active_sheet.emplace();
      if (c.question) s.confirm_dialog.emplace();
    });
    (void)enable_window(window_, !c.disabled);
    // The job's body holds this gate by reference, so the job has to be joined before the
    // iteration ends, as the branch below does.
    testing::Gate finish;
    if (c.job_running) {
      start_job([&finish](const JobPost& post) {
        finish.wait();
        post(JobEvent{"", ev::Done{}}, true);
      }, done_failure);
    }
    // The update's event counts itself in and out again. With the other job still held at the
    // gate, one job is left running when the close is decided.
    post_and_drain(JobEvent{"", ev::UpdateApplied{c.close}});
    EXPECT_EQ(is_window(window_), !c.closes);
    if (c.job_running) {
      // The close is not kept for later: the job's result leaves the window open.
      finish.open();
      starter_.join_all();
      drain();
      EXPECT_TRUE(is_window(window_));
    }
    // A window that stayed open is used again by the next row, so it is enabled and its sheet and
    // question are removed.
    if (is_window(window_)) {
      (void)enable_window(window_, true);
      with_state([](SettingsWindowState& s) {
        s.active_sheet.reset();
        s.confirm_dialog.reset();
      });
    }
  }
}

}  // namespace
}  // namespace tavn::settings_window
