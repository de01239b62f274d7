// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the status bar's tests share: a bar window with its state over the generated fonts, one
// 1920 × 1080 monitor (its task bar leaves 1040), a manual window clock, a settings file in a
// fresh folder, and a UI handle whose event hub has one session that owns the event queue. The
// input profile is active, so the bar shows at its first update unless a test says otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "../shared_state/notice_clock.h"
#include "font_fixture/font_fixture.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/shell.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "settings/settings_file.h"
#include "shared_state/event_hub.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "ui/status_bar.h"
#include "ui/status_bar_keyboard.h"
#include "ui/ui_log.h"

namespace tavn::testdata {

// Builds a live bar window for each test and takes it down again. SetUp prepares fonts, monitors,
// clock and settings first, then creates the window, then the state, and ties the two together
// through the window's user data. Tests change the inputs with the helpers, run update() or
// pump(), and read the outcome from the state, the frame counts, the events and the notice.
// Monitors, clock, animation setting and scripted failures live outside the fixture, so TearDown
// resets them for the next test.
inline constexpr WindowRect kScreen{0, 0, 1920, 1080};
inline constexpr WindowRect kWorkArea{0, 0, 1920, 1040};
inline constexpr WindowPoint kFarAway{100, 100};

class StatusBarTest : public TempDirTest {
 protected:
  // The same id serves the hub, the focused connection and the voice record, so events() reads the
  // queue of the session that focus_session() activates.
  static constexpr std::uint64_t kSession = 21;
  static constexpr std::uint64_t kAppWindow = 0x5150;

  void SetUp() override {
    TempDirTest::SetUp();
    install_every_generated_font(folders_);
    // The state gets only a raw pointer to this store, so the fixture has to keep it alive until
    // the state is gone.
    fonts_ = std::make_unique<FontStore>(folders_.store(font_log_));
    ASSERT_TRUE(set_monitors({Monitor{kScreen, kWorkArea, 96}}));
    use_manual_window_clock();
    set_client_area_animation(true);
    set_cursor_position(kFarAway);
    clear_automation_event_log();
    Settings settings;
    settings.ui_language = UiLanguage::Zh;
    // The file and the store start from the same values, so a later reload finds nothing changed
    // unless a test changes it.
    ASSERT_TRUE(write_settings_file(data_paths_in(dir_).settings, settings));
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_), LoadedSettings{settings, std::nullopt}, store_log_);
    ui_->event_hub = hub_;
    ui_->current_language.store(Language::Zh);
    (*ui_->state.lock())->profile_active = true;
    (void)register_class(WindowClass{std::string(kStatusBarClass), status_bar_wndproc, 0});
    CreateWindowParams params;
    params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
    params.class_name = std::string(kStatusBarClass);
    params.title = std::string(kStatusBarTitle);
    params.style = kWsPopup;
    params.width = 1;
    params.height = 1;
    // The result is dereferenced unchecked, so the class has to be registered before this.
    bar_ = *create_window_ex(params);
    // The state needs the window's handle, so it comes second; until the user data is set below,
    // the window procedure has no state to find.
    state_ = new_status_bar_state(bar_, ui_, store_, fonts_.get());
    (void)set_window_long(bar_, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state_.get()));
  }

  void TearDown() override {
    // The hooks go while the state still exists. The user data is cleared before the window is
    // destroyed, and the state is freed only after that, so no late message can reach freed
    // memory.
    remove_nav_hooks(*state_);
    (void)set_window_long(bar_, WindowLong::UserData, 0);
    (void)destroy_window(bar_);
    state_.reset();
    (void)unregister_class(kStatusBarClass);
    clear_scripted_failures();
    set_client_area_animation(true);
    use_steady_window_clock();
    reload_monitors_from_environment();
    TempDirTest::TearDown();
  }

  void update() { status_bar_update(*state_); }
  void pump() { (void)process_queued_messages(); }

  // A failed ASSERT in this and the other void helpers ends only the helper; the test goes on with
  // the failure recorded.
  void change_settings(const std::function<void(Settings&)>& how) {
    ASSERT_TRUE(update_settings(*store_, [&](Settings& s) { how(s); }));
  }

  void store_origin(std::int32_t x, std::int32_t y) { ASSERT_TRUE(save_status_bar_origin(*store_, x, y)); }

  // The session the user types in, in this language (the current input language too), owning the
  // event queue.
  void focus_session(Language language) {
    ui_->current_language.store(language);
    // Registration precedes activation, which names the session by id. If it fails, the focus
    // stays untouched, though the current language has already changed.
    ASSERT_TRUE(hub_->register_input_session(kSession, "bar-session", 1));
    hub_->activate_event_session(kSession);
    auto state = ui_->state.lock();
    (*state)->focused_connection = kSession;
    (*state)->connection_languages[kSession] = language;
    (*state)->connection_host_windows[kSession] = kAppWindow;
  }
  // Replaces the whole record, so any field not set here falls back to its default.
  void set_voice(HudVoiceState voice) {
    HudVoiceRecord record;
    record.state = voice;
    record.session = kSession;
    record.capture = 1;
    (*ui_->voice.lock())->record = record;
  }

  // Drains the queue: the deadline is the clock's epoch, long past, so the wait returns at once
  // when nothing is left. A second call gives only what came in between.
  std::vector<ServerEvent> events() {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(kSession, EventHub::Clock::time_point{})) out.push_back(*event);
    return out;
  }
  std::optional<ShownNotice> notice() { return shown_notice(*ui_, notice_timers_.clock()); }

  std::uint64_t presents() const { return window_frame_count(bar_); }
  std::uint64_t paints() const { return state_->painter_cache.frames_painted; }
  // The pointer goes into the state's own list, so fetch it again after an update that may rebuild
  // the list. It is null when the bar doesn't show that button.
  const StatusItem* item(StatusItemKind kind) const {
    for (const StatusItem& it : state_->items) {
      if (it.kind == kind) return &it;
    }
    return nullptr;
  }
  // The centre of an item on screen.
  WindowPoint centre(StatusItemKind kind) const {
    const StatusItem* it = item(kind);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value;
    // a missing item therefore gives the point (0, 0).
    EXPECT_NE(it, nullptr) << static_cast<int>(kind);
    if (it == nullptr) return {};
    // Items are placed relative to the bar: with the bar at x 1000, an item at 150 that is 28 wide
    // has its centre at 1164.
    return {state_->x + static_cast<std::int32_t>(it->x + it->width / 2),
            state_->y + static_cast<std::int32_t>(it->y + it->height / 2)};
  }
  // Shown, widened at once and painted, as after a hover that has settled.
  void show_expanded() {
    update();
    ASSERT_TRUE(state_->visible);
    expand_status_bar_at_once(*state_);
    ASSERT_EQ(state_->anim_value, 1.0F);
  }

  FontFolders folders_;
  NullLogSink font_log_;
  CapturedLog store_log_;
  CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  std::unique_ptr<FontStore> fonts_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  // Declared after ui_, which it refers to, so it is built later and destroyed earlier.
  NoticeTimers notice_timers_{*ui_};
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  WindowHandle bar_;
  std::unique_ptr<StatusBarState> state_;
};

}  // namespace tavn::testdata
