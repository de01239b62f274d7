// SPDX-License-Identifier: Apache-2.0
// The about page's update slots as the program fills them: each start runs its job on a job thread
// and ends with exactly one update result in the window's queue, in the page's language, carrying
// the API base it was started with.
#include "update/update_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../../service/tests/dirs/scoped_env.h"
#include "../window/job_test_support.h"
#include "../window/settings_window_fixture.h"
#include "loopback_server/loopback_server.h"
#include "net/release_manifest.h"
#include "temp_dir/temp_dir.h"
#include "update/update_messages.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"

namespace tavn::settings_update {
namespace {

namespace ev = settings_control::job_event;
using settings_window::SettingsWindowState;

// The manifest holds one entry, under "windows_mongolian". Its version code 10199 must not be
// newer than the build under test: the check below expects the up-to-date text from it, while the
// offers the other tests make by hand use 10200.
std::string manifest_of_this_build() {
  ReleaseInfo release;
  release.version_code = 10199;
  release.version_name = "1.1.99";
  release.download_url = "https://dl.tavntype.invalid/t.msi";
  // A SHA-256 digest in hex is 64 digits long, so the entry has the shape of a real one.
  release.sha256 = std::string(64, 'a');
  std::string entry;
  append_release_json(entry, release);
  return "{\"windows_mongolian\":" + entry + "}";
}

class UpdateJobs : public ::testing::Test {
 protected:
  UpdateJobs() : data_env_("TAVN_DATA_DIR", data_.path().c_str()) {
    // The slots must be filled before a test calls them. The results taken and dropped next are
    // any left in the queue by an earlier test, which would otherwise be counted in this one's.
    install_update_jobs();
    (void)settings_window::take_job_results();
  }
  ~UpdateJobs() override {
    // The slots outlive the fixture, so they are emptied here to keep these jobs from running in
    // later tests of the same process.
    auto& slots = settings_window::row_action_jobs();
    slots.update_check = nullptr;
    slots.install_update = nullptr;
  }

  // Joining comes first: a job posts its result from its own thread, so a queue read earlier could
  // still be empty. Taking also empties the queue, so a second call in one test sees just the
  // later job's events.
  std::vector<settings_window::JobEvent> results() {
    starter_.join_all();
    return settings_window::take_job_results();
  }

  // The order of these members matters: data_env_ is built from data_'s path, and on the way out
  // the variable is restored before the folder goes.
  testdata::TempDir data_;
  testdata::ScopedEnv data_env_;
  settings_window::testing::JoiningJobStarter starter_;
};

TEST_F(UpdateJobs, TheCheckPostsOneStatusInThePagesLanguage) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, manifest_of_this_build())}));
  SettingsWindowState state{settings_window::testing::empty_fonts()};
  settings_window::row_action_jobs().update_check(state, server.base_url());
  const auto events = results();
  // Asserted, not expected, because events[0] below would be out of range on an empty list.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, up_to_date_message(settings_window::state_ui_tables(state)));
  const auto* checked = std::get_if<ev::UpdateChecked>(&events[0].payload);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->api_base, server.base_url());
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UpdateJobs, TheInstallPostsOneResultWithOrWithoutAnOffer) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, manifest_of_this_build())}));
  const std::string base = server.base_url();
  // The file names the same base the install is started with, so a changed source can't be what
  // stops the second install: offline_mode is.
  testdata::write_file(data_.path() / "settings.json",
                       "{\"api_base_url\": \"" + base + "\", \"offline_mode\": true}");
  SettingsWindowState state{settings_window::testing::empty_fonts()};
  settings_window::row_action_jobs().install_update(state, base);
  auto events = results();
  ASSERT_EQ(events.size(), 1u) << "no offer";
  EXPECT_TRUE(std::holds_alternative<ev::UpdateChecked>(events[0].payload));

  ReleaseInfo offer;
  offer.version_code = 10200;
  offer.version_name = "1.2.0";
  state.available_release = offer;
  state.available_release_api = base;
  settings_window::row_action_jobs().install_update(state, base);
  events = results();
  ASSERT_EQ(events.size(), 1u) << "offline after the offer";
  EXPECT_EQ(events[0].message, localized_text(settings_window::state_ui_tables(state), "msg.update.install_failed"));
  const auto* checked = std::get_if<ev::UpdateChecked>(&events[0].payload);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->api_base, base);
  // Counted over both installs. The server has a reply ready, so zero means that neither of them
  // asked.
  EXPECT_EQ(server.requests().size(), 0u) << "the source is checked first";
}

// The page showed the offer checked against one API base; the window's settings then changed to
// another without a reload. The install runs for the offer's base, so its source check sees the
// change and nothing is asked of either base.
TEST_F(UpdateJobs, TheInstallRunsForTheApiBaseTheOfferWasCheckedAgainst) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, manifest_of_this_build())}));
  const std::string shown = server.base_url();
  testdata::LoopbackHttpServer now(testdata::replies_in_order({testdata::LoopbackReply(200, manifest_of_this_build())}));
  testdata::write_file(data_.path() / "settings.json", "{\"api_base_url\": \"" + now.base_url() + "\"}");
  SettingsWindowState state{settings_window::testing::empty_fonts()};
  ReleaseInfo offer;
  offer.version_code = 10200;
  offer.version_name = "1.2.0";
  state.available_release = offer;
  state.available_release_api = shown;
  // The base passed in is the new one, yet the result must carry the offer's:
  // available_release_api wins over the argument.
  settings_window::row_action_jobs().install_update(state, now.base_url());
  const auto events = results();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, localized_text(settings_window::state_ui_tables(state), "msg.update.install_failed"));
  const auto* checked = std::get_if<ev::UpdateChecked>(&events[0].payload);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->api_base, shown);
  // The counts are unsigned, so a sum of zero means zero at each server.
  EXPECT_EQ(server.requests().size() + now.requests().size(), 0u);
}

// A job that threw: the user sees the catalog's text, never the exception's.
TEST_F(UpdateJobs, AJobThatThrewShowsTheCatalogsText) {
  SettingsWindowState state{settings_window::testing::empty_fonts()};
  const UiTables texts = settings_window::state_ui_tables(state);
  for (const std::string_view key : {"msg.update.failed", "msg.update.install_failed"}) {
    // update_job_failure returns a callable that takes the exception's text and builds the event.
    // Calling it directly needs no thread or server, and the loop covers the check's key and the
    // install's.
    const settings_window::JobEvent event = update_job_failure("https://api.invalid", texts, key)("std::bad_alloc");
    EXPECT_EQ(event.message, localized_text(texts, key));
    const auto* checked = std::get_if<ev::UpdateChecked>(&event.payload);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->api_base, "https://api.invalid");
  }
}

}  // namespace
}  // namespace tavn::settings_update
