// SPDX-License-Identifier: Apache-2.0
#include "ui/ui_thread.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "eventually/eventually.h"
#include "font_fixture/font_fixture.h"
#include "log/log_sink.h"
#include "net/sync_handle.h"
#include "platform/window_system/call_journal.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/input_profile.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "shared_state/ui_post.h"
#include "shared_state/ui_updates.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "ui/host_window_poster.h"
#include "ui/host_wndproc.h"
#include "ui/tooltip.h"
#include "ui/ui_log.h"
#include "ui/ui_state.h"
#include "ui_thread_runner.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using Lines = std::vector<std::string>;
using testdata::UiThread;
using testdata::wait_for_window;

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

// The listener of the UI thread hands what it keeps to the sync worker's own queue: nine copies
// while no pass runs leave the last eight there, and each one moved the word the worker sleeps on.
TEST_F(UiThreadMainTest, ACopyTheListenerKeepsLandsInTheSyncWorkersQueue) {
  testdata::TempDir dir;
  // Static: the windows, and the state holding the store, outlive the loop.
  static NullLogSink store_log;
  Settings settings;
  settings.clipboard_enabled = true;
  auto store = std::make_shared<SettingsStore>(data_paths_in(dir.path()), LoadedSettings{settings, std::nullopt},
                                               store_log);
  auto sync = std::make_shared<SyncHandle>("dev-here");
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui, store, sync);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(eventually([&] { return log_.count(LogLevel::Info, "候选窗已创建") == 1; }));

  const WindowHandle writer = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
  const auto queued = [&] {
    auto texts = sync->clips.texts.lock_ignoring_poison();
    return std::vector<std::string>(texts->begin(), texts->end());
  };
  std::vector<std::string> expected;
  for (int i = 1; i <= 9; ++i) {
    const std::string text = "copy " + std::to_string(i);
    ASSERT_TRUE(open_clipboard(writer));
    ASSERT_TRUE(empty_clipboard());
    ASSERT_TRUE(set_clipboard_text(std::u16string(text.begin(), text.end())));
    ASSERT_TRUE(close_clipboard());
    // One copy at a time: the listener reads whatever the clipboard holds when it gets to it.
    ASSERT_TRUE(eventually([&] { return !queued().empty() && queued().back() == text; })) << text;
    if (i > 1) expected.push_back(text);
  }
  EXPECT_GE(sync->wake.load(), 9u);
  EXPECT_EQ(take_sync_requests(*sync).clips, std::deque<std::string>(expected.begin(), expected.end()));
  EXPECT_TRUE(thread.run(host->window(), [](WindowHandle window) { (void)remove_clipboard_format_listener(window); }));
  (void)destroy_window(writer);
}

TEST_F(UiThreadMainTest, AHostWindowThatCannotBeMadeReturnsItsCodeWithNothingElseMade) {
  script_call_failure(FailingCall::CreateWindow, 1400);
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  EXPECT_EQ(thread.ended_within(5s), static_cast<int>(hresult_from_win32(1400)));
  EXPECT_EQ(call_journal(), Lines{});
  EXPECT_EQ(ui->host_window.load(), nullptr);
}

// Notes in the journal when the state that holds it is freed.
struct JournalWhenFreed {
  ~JournalWhenFreed() { journal_call("UiState freed"); }
};

// A HUD on the host window, its animation running and a native button over it, and a tooltip
// waiting to appear: what the teardown has to take down besides the windows of every start.
void show_hud_and_tooltip(WindowHandle host) {
  UiState& state = *host_ui_state(host);
  (void)register_class(WindowClass{"UiThreadTestHudButton", {}, 0});
  ASSERT_TRUE(set_timer(host, 18500, 16));
  state.hud.shown = true;
  CreateWindowParams button;
  button.class_name = "UiThreadTestHudButton";
  button.style = kWsChild;
  button.parent = host;
  state.hud.buttons[0] = create_window_ex(button);
  ASSERT_TRUE(state.hud.buttons[0].has_value());
  state.tooltip.painter = [](std::string_view, const ToolWindowColors&, std::uint32_t) {
    return std::optional<TooltipPaint>(TooltipPaint{*Pixmap::create(8, 8), 0.0F});
  };
  tooltip_show(state.tooltip, host, WindowRect{10, 10, 50, 30}, "停止录音",
               tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper), 96);
  ASSERT_TRUE(state.tooltip.pending.has_value());
  state.run_command = [freed = std::make_shared<JournalWhenFreed>()](UiState&, std::uint64_t, UiCommand) {};
}

TEST_F(UiThreadMainTest, ClosingTheHostWindowTearsTheStateDownInOrderAndEndsTheLoop) {
  use_manual_window_clock();  // the tooltip's delay stays pending
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(eventually([&] { return log_.count(LogLevel::Info, "候选窗已创建") == 1; }));
  // After the start-up repaint, which finds nothing to show and would hide the tooltip.
  ASSERT_TRUE(thread.run(host->window(), show_hud_and_tooltip));
  ASSERT_TRUE(post_message(host->window(), kWmClose, 0, 0));
  EXPECT_EQ(thread.ended_within(5s), 0);
  use_steady_window_clock();
  // The HUD goes first (its timer, then its button), the tooltip is hidden (its delay's timer)
  // before its window goes, and the state is freed last, just before the loop is told to end.
  EXPECT_TRUE(in_order(call_journal(), {"DestroyWindow TavnTypeCandidateWindow", "Shell_NotifyIcon NIM_DELETE 1",
                                        "KillTimer 18500", "DestroyWindow UiThreadTestHudButton",
                                        "DestroyWindow TavnTypeStatusBar", "KillTimer 1", "DestroyWindow TavnTypeTooltip",
                                        "RemoveClipboardFormatListener", "UiState freed", "PostQuitMessage"}))
      << ::testing::PrintToString(call_journal());
}

TEST_F(UiThreadMainTest, TheProfileTimerIsTheLoopsAndNeverReachesTheWindow) {
  use_manual_window_clock();
  std::mutex mutex;
  std::vector<std::uintptr_t> timers;  // the WM_TIMER ids the host window's procedure was given
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(thread.run(host->window(), [&](WindowHandle window) {
    ASSERT_TRUE(set_window_subclass(
        window,
        [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
          if (m == kWmTimer) {
            std::lock_guard lock(mutex);
            timers.push_back(wp);
          }
          return def_subclass_proc(w, m, wp, lp);
        },
        1, 0));
    // A timer of the window's own beside the profile's, due with it: dispatched timers do arrive.
    ASSERT_TRUE(set_timer(window, 7, kProfileCheckMs));
  }));
  auto profile_active = [&] { return ui->state.lock().value()->profile_active; };
  ASSERT_TRUE(eventually(profile_active));
  ASSERT_TRUE(eventually([] {
    const Lines journal = call_journal();
    return std::count(journal.begin(), journal.end(), "SetTimer 19266") == 1;
  }));

  InputProfile other = own_input_profile();
  other.clsid = "{11111111-2222-3333-4444-555555555555}";
  set_active_profile(other);
  advance_window_clock(kProfileCheckMs);
  auto seen = [&] {
    std::lock_guard lock(mutex);
    return timers;
  };
  EXPECT_TRUE(eventually([&] { return !profile_active() && !seen().empty(); }));  // the check ran
  // A message sent runs between two of the loop's: whatever the loop took before has been dispatched.
  (void)send_message(host->window(), kWmNull, 0, 0);
  EXPECT_EQ(seen(), std::vector<std::uintptr_t>{7});
  use_steady_window_clock();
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

TEST_F(UiThreadMainTest, CommandsQueuedBeforeTheWindowExistsRunOnceItDoes) {
  auto ui = std::make_shared<UiHandle>();
  Settings settings;
  settings.clipboard_enabled = true;
  **ui->settings_copy.lock() = std::make_shared<const Settings>(settings);
  **ui->clipboard_rows.lock() = {ClipItem{"copied", 1, false, std::nullopt}};
  ASSERT_TRUE(queue_ui_update(*ui, 3, ui_command::ShowPanel{kClipboardPanel}));
  UiThread thread(ui);
  ASSERT_NE(wait_for_window(*ui), nullptr);
  EXPECT_TRUE(eventually([&] { return (*ui->state.lock())->panel_key_focus; }));
  EXPECT_TRUE((*ui->commands.lock())->empty());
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
