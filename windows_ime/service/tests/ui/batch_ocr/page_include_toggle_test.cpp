// SPDX-License-Identifier: Apache-2.0
// Including and leaving out a page against a batch state the test drives: a signed-in account on
// https://api.example with a three-page job in its job file, and the window's view as the last
// refresh left it.
#include "ui/batch_ocr/page_include_toggle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "preview_threads.h"
#include "../../account/account_fixture.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "ocr/batch/batch_state.h"
#include "ocr/batch/job_file.h"
#include "store/settings_store.h"
#include "text_catalog/current_ui_text.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kApiBase = "https://api.example";

// Keeps a real settings store and job file in the test's folder, so each test can compare the job
// in memory with the one on disk.
class PageIncludeToggle : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = testdata::open_data_store(dir_ / "data", log_);
    // A copy of the current settings is edited and then published, so everything but the API
    // address keeps its value.
    Settings settings = *current_settings(*store_);
    settings.api_base_url = std::string(kApiBase);
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
    // The job file is found by account and API address, so both must be in place, and match the
    // job's own, before load_job_list runs.
    sign_in(7);
    Job job;
    job.account_id = 7;
    job.api_base = std::string(kApiBase);
    job.language = "mvf";
    for (const char* id : {"p0", "p1", "p2"}) {
      Page page;
      page.request_id = id;
      job.pages.push_back(page);
    }
    // Written before the handle loads its list; the job in the state therefore comes from this
    // file.
    ASSERT_TRUE(save_job_file(batch_data_root(*store_), job, log_));
    window_.context = store_;
    window_.batch = std::make_shared<BatchHandle>(store_);
    ASSERT_TRUE(load_job_list(*window_.batch));
    ASSERT_TRUE(state().job);
    // No refresh has run, so the view gets its three rows by hand. Without them each toggle would
    // count as beyond the rows and do nothing.
    window_.view.rows.assign(3, BatchOcrViewRow{});
  }

  void sign_in(std::uint64_t user) {
    **store_->account.record.write() = AccountRecord{testdata::token_for_user(user), "", false};
    // Raising the revision makes this a new sign-in even when the user number is the same.
    store_->account.revision.fetch_add(1);
  }
  // A fresh sign-in of account 7 with its job list loaded again, and no toast.
  void reload_signed_in() {
    // The sign-in comes first so that the job is loaded under the newest revision; the other way
    // round it would already belong to an earlier sign-in.
    sign_in(7);
    ASSERT_TRUE(load_job_list(*window_.batch));
    ASSERT_TRUE(state().job);
    window_.view.rows.assign(3, BatchOcrViewRow{});
    window_.toast.reset();
  }
  // The lock is released when this returns, so the reference relies on the test being the state's
  // only user at that moment. It also leaves the lock free for the toggle.
  BatchState& state() { return **window_.batch->state->lock(); }
  bool held_included(std::size_t page) { return state().job->pages[page].included; }
  // Reads the file afresh instead of asking the handle, so it sees what was really saved. With no
  // job it records a failure and returns false, since ASSERT cannot be used in a function that
  // returns a value.
  bool stored_included(std::size_t page) {
    const std::optional<Job> job = read_job_file(batch_data_root(*store_), 7, kApiBase);
    EXPECT_TRUE(job);
    return job && job->pages[page].included;
  }
  fs::path job_file() { return job_file_path(batch_data_root(*store_), 7, kApiBase); }
  std::string toast() const { return window_.toast ? window_.toast->text : ""; }
  // What the message line shows for a key in the store's interface language.
  std::string shown(std::string_view key) const { return current_ui_text(*store_, key); }

  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  BatchOcrWindow window_;
  testdata::HeldPreviewThreads held_previews_;
};

// Pages start included, so the first toggle leaves page 1 out and the second brings it back, in
// memory and on disk each time.
TEST_F(PageIncludeToggle, FlipsThePageInTheSharedJobAndItsFile) {
  toggle_page_included(window_, 1);
  EXPECT_FALSE(held_included(1));
  EXPECT_FALSE(stored_included(1));
  EXPECT_TRUE(held_included(0));
  EXPECT_EQ(toast(), "");
  ASSERT_EQ(window_.view.rows.size(), 3U);
  EXPECT_FALSE(window_.view.rows[1].included) << "the window shows the state it was refreshed from";
  toggle_page_included(window_, 1);
  EXPECT_TRUE(held_included(1));
  EXPECT_TRUE(stored_included(1));
}

TEST_F(PageIncludeToggle, NothingWhileTheViewShowsARunOrBeyondItsRows) {
  // The write time would also give away a save that wrote the same content again.
  const auto written = fs::last_write_time(job_file());
  window_.view.running = true;
  toggle_page_included(window_, 1);
  window_.view.running = false;
  // The rows are 0 to 2, so 3 is the first index past them.
  toggle_page_included(window_, 3);
  EXPECT_TRUE(held_included(1));
  EXPECT_EQ(toast(), "");
  EXPECT_EQ(fs::last_write_time(job_file()), written);
}

TEST_F(PageIncludeToggle, ARunTheViewHasNotSeenYetIsReportedAndTheFlagStays) {
  // Only the shared state is busy; the view still says nothing is running, so its own check lets
  // the click through and the state has to refuse it.
  state().busy = true;
  toggle_page_included(window_, 1);
  EXPECT_EQ(toast(), shown("batch_ocr.recognizing"));
  EXPECT_TRUE(held_included(1));
  EXPECT_TRUE(stored_included(1));
}

// The job belongs to the sign-in it was loaded under. Each case breaks that link after loading;
// the second keeps account 7 and changes nothing but the revision.
TEST_F(PageIncludeToggle, AJobOfAnotherSignInIsNotTouched) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"another account", [&] { sign_in(8); }},
      {"the same account signed in again", [&] { sign_in(7); }},
      {"signed out",
       [&] {
         **store_->account.record.write() = std::nullopt;
         store_->account.revision.fetch_add(1);
       }},
      {"no job", [&] { state().job.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case, including a sign-out or a dropped job, which is read again from
    // the untouched file.
    reload_signed_in();
    c.change();
    toggle_page_included(window_, 0);
    EXPECT_EQ(toast(), shown("batch_ocr.choose"));
    // The last case leaves no job, and held_included would dereference it.
    if (state().job) {
      EXPECT_TRUE(held_included(0));
    }
  }
}

TEST_F(PageIncludeToggle, APageTheJobNoLongerHasFails) {
  // The view still has three rows, so row 2 passes there and must be checked again against the
  // job's two remaining pages.
  state().job->pages.pop_back();
  toggle_page_included(window_, 2);
  EXPECT_EQ(toast(), shown("batch_ocr.failed"));
}

TEST_F(PageIncludeToggle, AFailedSaveIsShownAndTheFlipKept) {
  // A folder where the job file should be: nothing can replace it.
  fs::remove(job_file());
  // The inner folder keeps the outer one from being empty, so it cannot be swapped for a file as
  // an empty folder might be.
  fs::create_directories(job_file() / "in-the-way");
  toggle_page_included(window_, 1);
  EXPECT_EQ(toast(), shown("batch_ocr.storage_error"));
  // The flag changes in memory before the save, and a failed save does not turn it back.
  EXPECT_FALSE(held_included(1)) << "the next save writes it";
}

TEST_F(PageIncludeToggle, ABrokenStateLockFails) {
  try {
    // The guard is destroyed while the exception unwinds, which leaves the lock broken for later
    // callers. From here on state() must not be used, since it dereferences what lock() returns;
    // the toast is checked instead.
    auto guard = window_.batch->state->lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  toggle_page_included(window_, 1);
  EXPECT_EQ(toast(), shown("batch_ocr.failed"));
}

}  // namespace
}  // namespace tavn
