// SPDX-License-Identifier: Apache-2.0
// The settings window coming to the front: the application the user came from is remembered, and
// the offline recognition page asks for fresh status unless the stored login changed meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_file.h"
#include "platform/window_system/window_focus.h"
#include "settings_window_fixture.h"
#include "window/job_results.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"
#include "window/window_activation.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;
namespace fs = std::filesystem;

constexpr std::int64_t kEditorProcess = 4242;
constexpr std::uint64_t kEditorWindow = 0x700;
constexpr std::uint64_t kEditorField = 0x701;
constexpr std::string_view kUserSevenToken = "eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo3fQ.sig";
constexpr std::string_view kUserEightToken = "eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo4fQ.sig";
const ForegroundTarget kEditor{WindowHandle{kEditorWindow}, WindowHandle{kEditorField}, kEditorProcess};

// Counts the jobs it is given and runs none; each is ended as a failure when it goes.
class CountingJobStarter final : public JobStarter {
 public:
  CountingJobStarter() { replace_job_starter(this); }
  ~CountingJobStarter() override {
    replace_job_starter(nullptr);
    for (std::size_t i = 0; i < starts_; ++i) post_job_result(done_failure("ended by the test"), true);
    (void)take_job_results();
  }
  CountingJobStarter(const CountingJobStarter&) = delete;
  CountingJobStarter& operator=(const CountingJobStarter&) = delete;
  void start(std::function<void()>) override { ++starts_; }
  std::size_t starts() const { return starts_; }

 private:
  std::size_t starts_ = 0;
};

class WindowActivation : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create(kWsOverlappedWindow | kWsVisible);
  }
  void TearDown() override {
    set_foreign_foreground(std::nullopt);
    SettingsWindowTest::TearDown();
  }
  void show_page(std::string_view id) {
    with_state([&](SettingsWindowState& s) {
      s.page_models = {testing::plain_page(id, "Page")};
      s.current_page = 0;
      relayout(s);
    });
  }
  CountingJobStarter starter_;
};

TEST_F(WindowActivation, TheApplicationCameFromIsKeptUnlessAnotherWindowLostTheActivation) {
  show_page("input");
  struct Case {
    const char* what;
    bool editor_in_front;
    std::optional<WindowHandle> previous;
    std::optional<ForegroundTarget> remembered;
  };
  const Case cases[] = {
      {"the editor's window", true, WindowHandle{kEditorWindow}, kEditor},
      {"the same top-level window, no target now", false, WindowHandle{kEditorWindow}, kEditor},
      {"a window nobody owns", false, WindowHandle{0x999}, std::nullopt},
      {"the editor again", true, WindowHandle{kEditorWindow}, kEditor},
      {"its focus window is no top-level one", true, WindowHandle{kEditorField}, std::nullopt},
  };
  for (const Case& c : cases) {
    set_foreign_foreground(c.editor_in_front ? std::optional<ForeignForeground>(ForeignForeground{
                                                   "editor.exe", kEditorProcess, kEditorWindow, kEditorField, {}, {}})
                                             : std::nullopt);
    with_state([&](SettingsWindowState& s) {
      EXPECT_FALSE(on_window_activated(s, c.previous)) << c.what;
      EXPECT_EQ(s.previous_foreground, c.remembered) << c.what;
    });
  }
  EXPECT_EQ(starter_.starts(), 0U) << "no page data job off the offline page";
}

// The status is asked for again only for the sign-in the page shows: another user in account.bin
// reloads the page data instead; the same user written again is no change.
TEST_F(WindowActivation, OnTheOfflinePageTheStatusIsAskedForAgainUnlessTheAccountChanged) {
  show_page("offline_ai");
  struct Case {
    const char* what;
    std::optional<std::string> login;  // written into account.bin first; none: left as it is
    std::string_view token;
    std::size_t jobs;
    std::optional<std::string> account_shown;
  };
  const Case cases[] = {
      {"signed out, nothing changed", std::nullopt, {}, 1, std::nullopt},
      {"signed in meanwhile", "138****0000", kUserSevenToken, 0, "138****0000"},
      {"the same login again", std::nullopt, {}, 1, "138****0000"},
      {"the same user written again", "138****2222", kUserSevenToken, 1, "138****0000"},
      {"another user", "139****1111", kUserEightToken, 0, "139****1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.login) {
      // A new write is a new stamp even within the file system's time resolution.
      const fs::path file = dir_ / "account.bin";
      const auto earlier = fs::exists(file) ? std::optional(fs::last_write_time(file)) : std::nullopt;
      ASSERT_TRUE(store_account_file(file, AccountRecord{std::string(c.token), *c.login, false}));
      if (earlier) fs::last_write_time(file, *earlier + std::chrono::seconds(5));
    }
    const std::size_t before = starter_.starts();
    with_state([&](SettingsWindowState& s) {
      EXPECT_TRUE(on_window_activated(s, WindowHandle{0x999})) << "the page is brought up to date";
      EXPECT_EQ(s.page_data.account ? std::optional(s.page_data.account->label) : std::nullopt, c.account_shown);
    });
    EXPECT_EQ(starter_.starts() - before, c.jobs);
  }
}

}  // namespace
}  // namespace tavn::settings_window
