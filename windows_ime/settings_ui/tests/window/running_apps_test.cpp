// SPDX-License-Identifier: Apache-2.0
// The programs that show a window: one entry per lower-cased executable name, the first window
// winning, sorted by key, hidden, untitled, tool and own windows passed over; this process's own
// windows on the window system giving none; and the AddRunningApp work's menu over the row and
// what the chosen program does to the English-apps list.
#include "window/running_apps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/process.h"
#include "platform/process_image.h"
#include "platform/window_system/window_types.h"
#include "settings_file/settings_transaction.h"
#include "settings_window_fixture.h"
#include "window/running_app_action.h"

namespace tavn::settings_window {
namespace {

constexpr std::int64_t kOwn = 10;

}  // namespace

void PrintTo(const RunningApp& app, std::ostream* out) { *out << app.display_name << "|" << app.key; }

namespace {

// Windows of scripted processes, each process running the image the map gives it.
std::vector<RunningApp> collect(std::vector<TopLevelWindowFacts> windows,
                                std::map<std::int64_t, std::string> images) {
  return collect_running_apps(RunningWindowSource{
      .windows = [windows] { return windows; },
      .image_path = [images](std::int64_t process) -> std::optional<std::filesystem::path> {
        const auto found = images.find(process);
        if (found == images.end()) return std::nullopt;
        return std::filesystem::path(found->second);
      },
      .own_process = kOwn,
  });
}

TopLevelWindowFacts shown(std::int64_t process, std::string title = "Window") {
  return {.visible = true, .title = std::move(title), .ex_style = 0, .process = process};
}

TEST(RunningApps, OneEntryPerKeyTheFirstWindowWinsSortedByKeyBytes) {
  const std::map<std::int64_t, std::string> images = {
      {1, "/opt/editor/Zed.exe"}, {2, "/usr/bin/A.exe"}, {3, "/usr/lib/a.exe"}, {4, "/bin/b.exe"}, {5, "/x/_y.exe"}};
  struct Case {
    const char* what;
    std::vector<TopLevelWindowFacts> windows;
    std::vector<RunningApp> apps;
  };
  const Case cases[] = {
      {"two windows of one program", {shown(4, "one"), shown(4, "two")}, {{"b.exe", "b.exe"}}},
      {"names differing in ASCII case: the first seen wins", {shown(2), shown(3)}, {{"A.exe", "a.exe"}}},
      {"the other order", {shown(3), shown(2)}, {{"a.exe", "a.exe"}}},
      {"sorted by the keys' bytes", {shown(1), shown(5), shown(4), shown(2)},
       {{"_y.exe", "_y.exe"}, {"A.exe", "a.exe"}, {"b.exe", "b.exe"}, {"Zed.exe", "zed.exe"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(collect(c.windows, images), c.apps) << c.what;
}

TEST(RunningApps, WindowsThatAreNoProgramsToOfferArePassedOver) {
  const std::map<std::int64_t, std::string> images = {
      {kOwn, "/self/settings.exe"}, {4, "/bin/b.exe"}, {6, "/bin/\xFF\xFE.exe"}, {7, "/"}};
  struct Case {
    const char* what;
    TopLevelWindowFacts window;
  };
  const Case cases[] = {
      {"hidden", {.visible = false, .title = "t", .process = 4}},
      {"untitled", shown(4, "")},
      {"tool window", {.visible = true, .title = "t", .ex_style = kWsExToolWindow, .process = 4}},
      {"this program's own", shown(kOwn)},
      {"image not readable", shown(5)},
      {"name not UTF-8", shown(6)},
      {"no file name", shown(7)},
  };
  for (const Case& c : cases) EXPECT_EQ(collect({c.window}, images), std::vector<RunningApp>{}) << c.what;
  EXPECT_EQ(collect({shown(4)}, images), (std::vector<RunningApp>{{"b.exe", "b.exe"}})) << "the control";
}

TEST(RunningApps, AProcessImageIsTheExecutableItRuns) {
  const std::optional<std::filesystem::path> own = settings_platform::process_image_path(current_process_id());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->filename(), "settings_ui_window_tests");
  EXPECT_EQ(settings_platform::process_image_path(0), std::nullopt);
}

// The settings window on the window system, with the "apps.running" row laid out on its page.
class AddRunningAppTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    write_settings(R"({"ui_language": "en", "onboarding_done": true, "win_english_apps": ["notes.exe"]})");
    create();
    lay_out_row();
  }
  // The row on the current page, laid out; a save rebuilds the pages without it.
  static void lay_out_row() {
    StateBorrow state = window_state_cell().borrow("test");
    auto& rows = state->page_models.at(state->current_page).rows;
    rows.insert(rows.begin(), testing::plain_row("apps.running"));
    state->layout.row_rects.insert(state->layout.row_rects.begin(), settings_layout::Rect{20.5F, 40.0F, 300.0F, 36.9F});
  }

  std::optional<ToastResult> run(std::vector<RunningApp> apps, std::optional<std::size_t> choice) {
    return add_running_app_work(
        window_, [this, apps] { ++listed_; return apps; },
        [this, choice](WindowHandle, WindowRect anchor, std::span<const std::string> labels, const Settings&) {
          anchor_ = anchor;
          labels_.assign(labels.begin(), labels.end());
          return choice;
        });
  }
  std::vector<std::string> saved_apps() const {
    return settings_file::read_settings_locked(settings_path()).win_english_apps;
  }
  std::string english(std::string_view key) const { return localized_text(ui_string_tables(UiLanguage::En), key); }

  int listed_ = 0;
  std::optional<WindowRect> anchor_;
  std::vector<std::string> labels_;
};

TEST_F(AddRunningAppTest, TheChosenProgramIsAddedOnceAndSavedEitherWay) {
  const std::vector<RunningApp> apps = {{"Notes.exe", "notes.exe"}, {"Zed.exe", "zed.exe"}};
  EXPECT_EQ(run(apps, 1), (ToastResult{false, english("msg.saved")}));
  EXPECT_EQ(labels_, (std::vector<std::string>{"Notes.exe", "Zed.exe"}));
  const WindowPoint origin = client_to_screen(window_, WindowPoint{0, 0}).value_or(WindowPoint{});
  // Each edge moved by the client origin and cut toward zero.
  EXPECT_EQ(anchor_, (WindowRect{origin.x + 20, origin.y + 40, origin.x + 320, origin.y + 76}));
  // The list holds programs by their lower-case file names.
  EXPECT_EQ(saved_apps(), (std::vector<std::string>{"notes.exe", "zed.exe"}));
  // Chosen again, and "Notes.exe", listed already under its key: saved unchanged, the same toast.
  for (std::size_t again : {1, 0}) {
    lay_out_row();
    EXPECT_EQ(run(apps, again), (ToastResult{false, english("msg.saved")})) << again;
    EXPECT_EQ(saved_apps(), (std::vector<std::string>{"notes.exe", "zed.exe"})) << again;
  }
}

TEST_F(AddRunningAppTest, NoProgramsADismissedMenuOrAMissingRowChangeNothing) {
  EXPECT_EQ(run({}, 0), (ToastResult{true, english("item.apps.none_running")}));
  EXPECT_EQ(english("item.apps.none_running"), "No running apps to add");
  EXPECT_TRUE(labels_.empty()) << "no menu for an empty list";
  EXPECT_EQ(run({{"Zed.exe", "zed.exe"}}, std::nullopt), std::nullopt);
  EXPECT_EQ(run({{"Zed.exe", "zed.exe"}}, 1), std::nullopt) << "an index past the list";
  EXPECT_EQ(saved_apps(), (std::vector<std::string>{"notes.exe"}));
  {
    StateBorrow state = window_state_cell().borrow("test");
    state->page_models.at(state->current_page).rows.front().id = "other";
  }
  listed_ = 0;
  EXPECT_EQ(run({{"Zed.exe", "zed.exe"}}, 0), std::nullopt);
  EXPECT_EQ(listed_, 0) << "without the row nothing is listed";
}

TEST_F(AddRunningAppTest, OnTheWindowSystemOnlyThisProgramsWindowsAreThereSoNoneIsOffered) {
  (void)set_window_long(window_, WindowLong::Style, get_window_long(window_, WindowLong::Style) | kWsVisible);
  const std::string title = window_text(window_);
  ASSERT_FALSE(title.empty());
  const std::vector<TopLevelWindowFacts> windows = window_system_source().windows();
  const bool settings_window_seen = std::ranges::any_of(windows, [&](const TopLevelWindowFacts& w) {
    return w.visible && w.title == title && w.process == current_process_id();
  });
  EXPECT_TRUE(settings_window_seen);
  EXPECT_EQ(list_running_apps(), std::vector<RunningApp>{});
}

}  // namespace
}  // namespace tavn::settings_window
