#include "ui/ui_thread.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "eventually/eventually.h"
#include "font_fixture/font_fixture.h"
#include "platform/window_system/call_journal.h"
#include "platform/window_system/input_profile.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "shared_state/ui_post.h"
#include "ui/host_window_poster.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using Lines = std::vector<std::string>;

// ui_thread_main on a thread of its own, as the service's main thread runs it; its watchdog only
// notes that it was started.
class UiThread {
 public:
  explicit UiThread(std::shared_ptr<UiHandle> ui) : ui_(std::move(ui)) {
    UiThreadHooks hooks;
    hooks.start_watchdog = [](WindowHandle) {
      journal_call("watchdog");
      return true;
    };
    std::packaged_task<int()> task([ui = ui_, hooks] { return ui_thread_main(ui, nullptr, nullptr, hooks); });
    result_ = task.get_future();
    thread_ = std::thread(std::move(task));
  }
  ~UiThread() {
    // A loop that missed its quit would keep the thread forever; a quit now lets it end.
    if (result_.valid() && result_.wait_for(0s) != std::future_status::ready) post_ui_quit(*ui_);
    thread_.join();
  }
  // The code, or none when the loop has not ended within the time.
  std::optional<int> ended_within(std::chrono::milliseconds time) {
    if (result_.wait_for(time) != std::future_status::ready) return std::nullopt;
    return result_.get();
  }

 private:
  std::shared_ptr<UiHandle> ui_;
  std::future<int> result_;
  std::thread thread_;
};

std::shared_ptr<HostWindowPoster> wait_for_window(UiHandle& ui) {
  for (int i = 0; i < 1000; ++i) {
    if (auto poster = std::dynamic_pointer_cast<HostWindowPoster>(ui.host_window.load())) return poster;
    std::this_thread::sleep_for(2ms);
  }
  return nullptr;
}

// The lines in the order given, each after the one before, others between them allowed.
bool in_order(const Lines& journal, const Lines& wanted) {
  auto at = journal.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, journal.end(), line);
    if (at == journal.end()) return false;
    ++at;
  }
  return true;
}

class UiThreadMainTest : public ::testing::Test {
 protected:
  void SetUp() override { set_call_journal(true); }
  void TearDown() override {
    set_call_journal(false);
    clear_scripted_failures();
    set_active_profile(own_input_profile());
    reset_profile_calls();
  }
  testdata::CapturedLog log_;
  ScopedUiLog scoped_{log_};
};

TEST_F(UiThreadMainTest, StartsInOrderPublishesItsWindowAndLeavesTheWindowsWhenToldToQuit) {
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(eventually([&] { return log_.count(LogLevel::Info, "候选窗已创建") == 1; }));
  EXPECT_TRUE(in_order(call_journal(), {"CreateWindowEx TavnTypeCandidateWindow", "CreateWindowEx TavnTypeStatusBar",
                                        "Shell_NotifyIcon NIM_ADD 1", "AddClipboardFormatListener", "watchdog",
                                        "SetTimer 19266"}))
      << ::testing::PrintToString(call_journal());
  EXPECT_EQ(log_.lines(LogLevel::Info), (Lines{"浮动状态条窗口已创建", "候选窗已创建"}));
  EXPECT_EQ(window_class_name(host->window()), "TavnTypeCandidateWindow");
  EXPECT_EQ(window_text(host->window()), "Tavn Type");
  EXPECT_FALSE(is_window_visible(host->window()));

  // Each handled repaint clears the flag, so every later request is posted again.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(eventually([&] { return !ui->redraw_pending.load(); })) << round;
    request_redraw(*ui);
  }
  EXPECT_EQ(thread.ended_within(30ms), std::nullopt);

  post_ui_quit(*ui);
  EXPECT_EQ(thread.ended_within(5s), 0);
  EXPECT_EQ(ui->host_window.load(), nullptr);
  const Lines journal = call_journal();
  EXPECT_TRUE(in_order(journal, {"SetTimer 19266", "PostQuitMessage", "KillTimer 19266"}));
  // The quit leaves the windows and the tray icon: the process ends right after.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "DestroyWindow TavnTypeCandidateWindow"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Shell_NotifyIcon NIM_DELETE 1"), 0);
}

TEST_F(UiThreadMainTest, AQuitAskedBeforeTheWindowExistsEndsTheLoopOnceItDoes) {
  auto ui = std::make_shared<UiHandle>();
  post_ui_quit(*ui);
  UiThread thread(ui);
  EXPECT_EQ(thread.ended_within(5s), 0);
}

TEST_F(UiThreadMainTest, AHostWindowThatCannotBeMadeReturnsItsCodeWithNothingElseMade) {
  script_call_failure(FailingCall::CreateWindow, 1400);
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  EXPECT_EQ(thread.ended_within(5s), static_cast<int>(hresult_from_win32(1400)));
  EXPECT_EQ(call_journal(), Lines{});
  EXPECT_EQ(ui->host_window.load(), nullptr);
}

TEST_F(UiThreadMainTest, ClosingTheHostWindowTearsTheStateDownInOrderAndEndsTheLoop) {
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(eventually([&] { return log_.count(LogLevel::Info, "候选窗已创建") == 1; }));
  ASSERT_TRUE(post_message(host->window(), kWmClose, 0, 0));
  EXPECT_EQ(thread.ended_within(5s), 0);
  EXPECT_TRUE(in_order(call_journal(), {"DestroyWindow TavnTypeCandidateWindow", "Shell_NotifyIcon NIM_DELETE 1",
                                        "DestroyWindow TavnTypeStatusBar", "RemoveClipboardFormatListener",
                                        "PostQuitMessage"}))
      << ::testing::PrintToString(call_journal());
}

TEST_F(UiThreadMainTest, ActivationAskedBeforeStartIsExaminedOnceTheWindowExists) {
  auto ui = std::make_shared<UiHandle>();
  ui->activation_pending.store(true);
  UiThread thread(ui);
  ASSERT_NE(wait_for_window(*ui), nullptr);
  EXPECT_TRUE(eventually([&] { return !ui->activation_pending.load(); }));
}

TEST_F(UiThreadMainTest, TheProfileTimerFollowsTheActiveProfileWithinAQuarterSecond) {
  use_manual_window_clock();
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  ASSERT_NE(wait_for_window(*ui), nullptr);
  auto profile_active = [&] { return ui->state.lock().value()->profile_active; };
  ASSERT_TRUE(eventually(profile_active));  // the first check at start-up
  // The timer is set after that first check; its due time counts from then.
  ASSERT_TRUE(eventually([] {
    const Lines journal = call_journal();
    return std::count(journal.begin(), journal.end(), "SetTimer 19266") == 1;
  }));

  InputProfile other = own_input_profile();
  other.clsid = "{11111111-2222-3333-4444-555555555555}";
  set_active_profile(other);
  advance_window_clock(249);
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(profile_active());
  advance_window_clock(1);
  EXPECT_TRUE(eventually([&] { return !profile_active(); }));
  use_steady_window_clock();
}

TEST_F(UiThreadMainTest, WithoutAProfileManagerTheCheckNeverRunsAndNoTimerIsSet) {
  ASSERT_TRUE(script_profile_failure(ProfileCall::CreateProfileManager, kEFail));
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  ASSERT_NE(wait_for_window(*ui), nullptr);
  ASSERT_TRUE(eventually([&] { return log_.count(LogLevel::Info, "候选窗已创建") == 1; }));
  const Lines warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_TRUE(warnings[0].starts_with("读取系统输入法失败：")) << warnings[0];
  const Lines journal = call_journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "SetTimer 19266"), 0);
  EXPECT_FALSE(ui->state.lock().value()->profile_active);
}

TEST_F(UiThreadMainTest, TheActivationMessageIsCheckedByTheLoopAndThenHandledByTheWindow) {
  use_manual_window_clock();
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  auto profile_active = [&] { return ui->state.lock().value()->profile_active; };
  ASSERT_TRUE(eventually(profile_active));
  set_active_profile(std::nullopt);
  ui->activation_pending.store(true);
  ASSERT_TRUE(host->post(kUiActivateProfileMessage, 0, 0));
  // The loop saw no profile before the window activated ours; no timer has run since.
  ASSERT_TRUE(eventually([&] { return profile_call_count(ProfileCall::ActivateProfile) == 1; }));
  EXPECT_FALSE(profile_active());
  EXPECT_FALSE(ui->activation_pending.load());
  advance_window_clock(250);
  EXPECT_TRUE(eventually(profile_active));
  use_steady_window_clock();
}

TEST_F(UiThreadMainTest, CandidatesPublishedBeforeTheWindowExistsAreShownAtStartUp) {
  auto ui = std::make_shared<UiHandle>();
  {
    auto state = ui->state.lock();
    PublishedCandidateView& view = (*state)->candidate_view;
    view.owner = 3;
    view.revision = 1;
    view.language = Language::Zh;
    view.items = {Cand{"你好", 0.0, "", std::nullopt}};
    view.entries = {CandidateEntry{"你好"}};
    view.shown = true;
  }
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(eventually([&] { return is_window_visible(host->window()); }));
  EXPECT_EQ(window_frame_count(host->window()), 1U);
}

TEST_F(UiThreadMainTest, TheEmojiFontIsLookedForAmongTheSystemFonts) {
  const char* old = std::getenv("TAVN_SYSTEM_FONTS_DIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  for (const bool with_emoji : {false, true}) {
    testdata::FontFolders folders;
    if (with_emoji) folders.system("seguisym.ttf", testdata::generated_font("fixture_emoji.ttf"));
    ::setenv("TAVN_SYSTEM_FONTS_DIR", folders.system_dir().c_str(), 1);
    auto ui = std::make_shared<UiHandle>();
    ui->emoji_font_available.store(!with_emoji);
    UiThread thread(ui);
    ASSERT_NE(wait_for_window(*ui), nullptr);
    EXPECT_EQ(ui->emoji_font_available.load(), with_emoji);
  }
  saved ? (void)::setenv("TAVN_SYSTEM_FONTS_DIR", saved->c_str(), 1) : (void)::unsetenv("TAVN_SYSTEM_FONTS_DIR");
}

TEST_F(UiThreadMainTest, TheWatchdogStopsWatchingOnceTheLoopHasEnded) {
  auto ui = std::make_shared<UiHandle>();
  const WindowHandle window = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  const UiWatchdogHooks hooks = ui_watchdog_hooks(ui);
  EXPECT_FALSE(hooks.window_is_ours(window));  // not published yet
  publish_host_window(*ui, window);
  EXPECT_TRUE(hooks.window_is_ours(window));
  ui->host_window.store(nullptr);  // the loop's last step
  EXPECT_FALSE(hooks.window_is_ours(window));
  (void)destroy_window(window);
}

// The posts that reach the window: a counter in place of the host window.
class CountingPoster final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    if (message == kUiRepaintMessage) ++posts;
    return !fail.load();
  }
  std::atomic<int> posts{0};
  std::atomic<bool> fail{false};
};

TEST(RequestRedraw, ManyRequestsBeforeTheRepaintPostOneAndAFailedPostLetsTheNextTry) {
  UiHandle ui;
  auto poster = std::make_shared<CountingPoster>();
  ui.host_window.store(poster);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 125; ++i) request_redraw(ui);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(poster->posts.load(), 1);

  // The window clears the flag before it repaints: a request made then posts exactly once more.
  clear_ui_repaint_pending(ui);
  request_redraw(ui);
  request_redraw(ui);
  EXPECT_EQ(poster->posts.load(), 2);

  clear_ui_repaint_pending(ui);
  poster->fail.store(true);
  request_redraw(ui);
  EXPECT_FALSE(ui.redraw_pending.load());
  poster->fail.store(false);
  request_redraw(ui);
  EXPECT_EQ(poster->posts.load(), 4);
  EXPECT_TRUE(ui.redraw_pending.load());
}

}  // namespace
}  // namespace tavn
