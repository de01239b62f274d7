// SPDX-License-Identifier: Apache-2.0
// The status bar's update: when it shows, what repaints it, how it widens and narrows on the
// window clock, where it first stands, and a present that fails.
#include "ui/status_bar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "broken_lock/broken_lock.h"
#include "platform/window_system/accessibility.h"
#include "pointer_fixture.h"
#include "status_bar_fixture.h"
#include "ui/status_bar_fade.h"
#include "ui/status_bar_pointer.h"

namespace tavn {
namespace {

using testdata::kFarAway;

// Runs the status bar's update step by step against a fixture's window, settings, cursor and
// clock. The tests share one pattern: change an input, call update(), then read state_, the window
// bar_ and the counters of presents and paints. state_ and the clock carry over within a test, so
// later steps build on earlier ones and their order matters. Several tests call update() once
// before the part they check, because hovering and measuring need a bar that has been placed.
class StatusBarUpdate : public testdata::StatusBarTest {
 protected:
  // The point is two pixels inside the top-left corner as it stands at the time of the call, so an
  // update() must have placed the bar first. A bar anchored right grows to the left, which keeps
  // this point inside it.
  void hover() { set_cursor_position({state_->x + 2, state_->y + 2}); }
};

TEST_F(StatusBarUpdate, TheSettingAndTheActiveProfileDecideWhetherTheBarShows) {
  change_settings([](Settings& s) { s.status_bar = false; });
  update();
  EXPECT_FALSE(state_->visible);
  EXPECT_FALSE(is_window_visible(bar_));
  EXPECT_EQ(presents(), 0U) << "never painted while off";

  change_settings([](Settings& s) { s.status_bar = true; });
  update();
  EXPECT_TRUE(state_->visible);
  EXPECT_TRUE(is_window_visible(bar_));
  EXPECT_TRUE(state_->provider->alive);

  // Navigation with its hooks, a tooltip: all go when another input method becomes active.
  start_keyboard_navigation(*state_, static_cast<std::uint8_t>(StatusItemKind::Label));
  // Without this, the check further down that the hooks are gone would also pass if they had never
  // been installed.
  ASSERT_TRUE(state_->nav_hooks_installed);
  state_->tooltip.text = "x";
  (*ui_->state.lock())->profile_active = false;
  // The lock taken just above is a temporary that ends with its own statement, so the state is
  // unlocked again when update() reads it.
  update();
  EXPECT_FALSE(state_->visible);
  EXPECT_FALSE(is_window_visible(bar_));
  EXPECT_FALSE(state_->nav_hooks_installed);
  EXPECT_FALSE(state_->keyboard_nav);
  EXPECT_EQ(state_->focus_item, kNoStatusItem);
  EXPECT_FALSE(state_->tooltip.text.has_value());
  EXPECT_FALSE(state_->provider->alive);
  // Hiding also puts the animation back to collapsed and stops its timer, so a hidden bar has
  // nothing left ticking.
  EXPECT_EQ(state_->anim_value, 0.0F);
  EXPECT_EQ(timer_interval(bar_, kStatusBarTimer), std::nullopt);

  testdata::break_lock(ui_->state);
  update();
  EXPECT_FALSE(state_->visible) << "a broken lock reads as hidden";
}

TEST_F(StatusBarUpdate, AnUnchangedUpdatePaintsNothingAndEachInputRepaintsOnce) {
  focus_session(Language::Zh);
  update();
  const std::uint64_t first_presents = presents();
  const std::uint64_t first_paints = paints();
  EXPECT_GE(first_paints, 2U) << "the collapsed and the expanded frame";
  update();
  update();
  EXPECT_EQ(presents(), first_presents);
  EXPECT_EQ(paints(), first_paints);

  // The changes are applied on top of one another, not undone, so each new value has to differ
  // from the one in force or no repaint would be due.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"ui_language", [&] { change_settings([](Settings& s) { s.ui_language = UiLanguage::En; }); }},
      {"backdrop", [&] { change_settings([](Settings& s) { s.backdrop = Backdrop::Starry; }); }},
      {"app_theme", [&] { change_settings([](Settings& s) { s.app_theme = AppTheme::Pine; }); }},
      {"voice state", [&] { set_voice(HudVoiceState::Recording); }},
      {"DPI", [&] { ASSERT_TRUE(set_monitors({Monitor{testdata::kScreen, testdata::kWorkArea, 144}})); }},
  };
  // The ASSERT_TRUE in the DPI entry leaves only its lambda, so after a failure there the loop
  // still goes on to count presents.
  for (const auto& c : changes) {
    const std::uint64_t before = presents();
    c.change();
    update();
    // A voice input widens the bar, which animates; let it settle before counting again.
    for (int i = 0; i < 20 && state_->anim_running; ++i) {
      // Twelve steps of 16 ms cover the 180 ms widening. The limit of 20 steps, 320 ms in all,
      // ends the loop if the animation never finishes.
      advance_window_clock(16);
      update();
    }
    const std::uint64_t after = presents();
    // At least one and not exactly one, because the steps of an animation may present too. The
    // exact check is the update after it, which must add nothing.
    EXPECT_GE(after, before + 1) << c.what;
    update();
    EXPECT_EQ(presents(), after) << c.what << ": repainted once";
  }
}

TEST_F(StatusBarUpdate, EnglishAfterAScriptShowsThatScriptInEnglishMode) {
  focus_session(Language::Mvf);
  update();
  ASSERT_TRUE(state_->last_painted);
  EXPECT_EQ(state_->last_painted->frames.language, Language::Mvf);
  EXPECT_FALSE(state_->last_painted->frames.latin_mode);
  (*ui_->state.lock())->connection_languages[kSession] = Language::Latin;
  // The language is held twice, in the session's entry of the shared state and in this atomic, and
  // the test moves both to Latin together. The painted frame must still name Mvf, with latin_mode
  // telling the two modes apart.
  ui_->current_language.store(Language::Latin);
  update();
  EXPECT_EQ(state_->last_painted->frames.language, Language::Mvf);
  EXPECT_TRUE(state_->last_painted->frames.latin_mode);
}

TEST_F(StatusBarUpdate, AFailedPresentIsReportedAndLeavesTheFrameOnScreen) {
  update();
  const std::int32_t x = state_->x;
  const std::uint32_t width = state_->width;
  const std::vector<StatusItem> items = state_->items;
  script_call_failure(FailingCall::UpdateLayeredWindow, 8);
  expand_status_bar_at_once(*state_);
  const std::vector<std::string> errors = log_.lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1U);
  // The scripted error 8 is reported as an HRESULT: the Win32 code sits in the low 16 bits under
  // 0x80070000, which gives 0x80070008.
  EXPECT_EQ(errors[0], "状态条提交失败 0x80070008");
  // Position, width and items must go on describing the picture that is still on screen. If they
  // took the expanded values, items would be found where none are drawn.
  EXPECT_EQ(state_->x, x);
  EXPECT_EQ(state_->width, width);
  EXPECT_EQ(state_->items, items);
}

TEST_F(StatusBarUpdate, FirstStartStandsSixteenPixelsFromTheCornerOfTheCursorsArea) {
  ASSERT_TRUE(set_monitors({Monitor{testdata::kScreen, testdata::kWorkArea, 96},
                            Monitor{{1920, 0, 3200, 1024}, {1920, 0, 3200, 984}, 96}}));
  // The cursor is on the second monitor, so the corner must come from that one although the first
  // is listed before it.
  set_cursor_position({2500, 500});
  update();
  ASSERT_TRUE(state_->placed);
  EXPECT_EQ(state_->pos_x, 3200.0F - state_->collapsed_width - 16.0F);
  // The margin is counted from the work area, whose bottom is 984, and not from the monitor's own
  // bottom at 1024.
  EXPECT_EQ(state_->pos_y, 984.0F - state_->collapsed_height - 16.0F);
  EXPECT_EQ(state_->edge, BarEdge::None) << "the corner's margin is not snapped away";
  EXPECT_EQ(state_->x + static_cast<std::int32_t>(state_->width), 3200 - 16);
  EXPECT_TRUE(state_->anchored_right) << "widening rightwards would leave the area";
}

TEST_F(StatusBarUpdate, AStoredOriginNearAnEdgeSnapsToIt) {
  store_origin(1920 - 80, 300);
  update();
  EXPECT_EQ(state_->edge, BarEdge::Right);
  EXPECT_EQ(state_->pos_x, 1920.0F - state_->collapsed_width);
  // The snap moves x alone: 300 is far from the top and the bottom, so the stored y is kept.
  EXPECT_EQ(state_->pos_y, 300.0F);
}

TEST_F(StatusBarUpdate, AStoredOriginIsReusedAndOneOnNoMonitorFallsBackToTheCorner) {
  store_origin(600, 400);
  update();
  EXPECT_EQ(state_->pos_x, 600.0F);
  EXPECT_EQ(state_->pos_y, 400.0F);
  EXPECT_EQ(state_->edge, BarEdge::None);
  EXPECT_EQ(state_->x, 600);

  // state_ has been placed already, so the second origin is tried on a fresh state over the same
  // window. The window's user data points to it meanwhile and goes back to state_ before the local
  // one is destroyed, or the window would keep a dangling pointer.
  auto again = new_status_bar_state(bar_, ui_, store_, fonts_.get());
  (void)set_window_long(bar_, WindowLong::UserData, reinterpret_cast<std::intptr_t>(again.get()));
  store_origin(5000, 400);
  status_bar_update(*again);
  EXPECT_EQ(again->pos_x, 1920.0F - again->collapsed_width - 16.0F);
  EXPECT_EQ(again->pos_y, 1040.0F - again->collapsed_height - 16.0F);
  (void)set_window_long(bar_, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state_.get()));
}

TEST_F(StatusBarUpdate, EnteringWidensOverAHundredAndEightyMillisecondsWithACubicEaseOut) {
  update();
  ASSERT_EQ(state_->anim_value, 0.0F);
  const std::uint64_t paints_before = paints();
  hover();
  update();
  EXPECT_TRUE(state_->anim_running);
  EXPECT_EQ(timer_interval(bar_, kStatusBarTimer), 16U);
  // `at` is the total time since the hover, while the clock moves 60 ms a pass. At 60, t is 1/3
  // and the value 1 - (2/3)^3, about 0.704; at 120, t is 2/3 and the value about 0.963.
  for (const std::uint64_t at : {60U, 120U}) {
    advance_window_clock(60);
    update();
    const float t = static_cast<float>(at) / 180.0F;
    EXPECT_NEAR(state_->anim_value, 1.0F - std::pow(1.0F - t, 3.0F), 1e-5F) << at;
    EXPECT_GT(state_->width, static_cast<std::uint32_t>(state_->collapsed_width)) << "the cross-fade is wider";
  }
  EXPECT_EQ(paints(), paints_before) << "each step only blends the two cached frames";
  // The third step lands on 180 ms exactly, where the value must be 1 itself and the timer must be
  // gone.
  advance_window_clock(60);
  update();
  EXPECT_EQ(state_->anim_value, 1.0F);
  EXPECT_FALSE(state_->anim_running);
  EXPECT_EQ(state_->width, state_->painter_cache.expanded->width);
  EXPECT_EQ(timer_interval(bar_, kStatusBarTimer), std::nullopt);

  // Leaving: expanded for 700 ms, ticking at 50 ms, then narrowing.
  set_cursor_position(kFarAway);
  update();
  EXPECT_EQ(state_->anim_value, 1.0F);
  EXPECT_EQ(timer_interval(bar_, kStatusBarTimer), 50U);
  // 699 ms and then one more pin the limit: the bar is still held at 699 and starts to narrow at
  // exactly 700.
  advance_window_clock(699);
  update();
  EXPECT_EQ(state_->anim_value, 1.0F);
  EXPECT_TRUE(state_->expanded_target);
  advance_window_clock(1);
  update();
  EXPECT_FALSE(state_->expanded_target);
  EXPECT_TRUE(state_->anim_running);
  EXPECT_EQ(timer_interval(bar_, kStatusBarTimer), 16U);
  // One jump over the whole 180 ms ends the narrowing, so progress follows elapsed time and not
  // the number of ticks.
  advance_window_clock(180);
  update();
  EXPECT_EQ(state_->anim_value, 0.0F);
  EXPECT_EQ(state_->width, state_->painter_cache.collapsed->width);
}

TEST_F(StatusBarUpdate, WithoutClientAreaAnimationsTheBarJumps) {
  set_client_area_animation(false);
  update();
  hover();
  update();
  EXPECT_EQ(state_->anim_value, 1.0F);
  EXPECT_FALSE(state_->anim_running);
}

TEST_F(StatusBarUpdate, AVoiceInputKeepsTheBarWide) {
  focus_session(Language::Zh);
  set_voice(HudVoiceState::Recording);
  set_client_area_animation(false);
  update();
  EXPECT_EQ(state_->anim_value, 1.0F);
  EXPECT_EQ(state_->last_painted->frames.voice, StatusBarVoice::Recording);
  set_voice(HudVoiceState::Finishing);
  update();
  EXPECT_EQ(state_->last_painted->frames.voice, StatusBarVoice::Finishing);
  // Five seconds is far beyond the 700 ms after which a bar the cursor has left narrows, so the
  // voice input must be what holds it open.
  advance_window_clock(5000);
  update();
  EXPECT_EQ(state_->anim_value, 1.0F);
}

TEST_F(StatusBarUpdate, AnchoredRightTheWideningKeepsTheRightEdge) {
  set_client_area_animation(false);
  update();
  ASSERT_TRUE(state_->anchored_right);
  // The right edge is the sum that must not change: if the width grows by 50, x has to fall by 50.
  const std::int32_t right = state_->x + static_cast<std::int32_t>(state_->width);
  hover();
  update();
  EXPECT_EQ(state_->x + static_cast<std::int32_t>(state_->width), right);
  EXPECT_GT(state_->width, static_cast<std::uint32_t>(state_->collapsed_width));
}

TEST_F(StatusBarUpdate, ASystemChangeRepaintsThroughTheHostWindow) {
  auto host = std::make_shared<testdata::RepaintCounter>();
  ui_->host_window.store(host);
  update();
  ASSERT_FALSE(state_->force_repaint);
  (void)send_message(bar_, kWmDisplayChange, 32, 0);
  EXPECT_TRUE(state_->force_repaint);
  (void)send_message(bar_, kWmWinIniChange, 0, 0);
  // The first message sets force_repaint and asks the host to redraw. No update() runs before the
  // second, so that request is still pending and no other is made.
  EXPECT_EQ(host->repaints, 1) << "one redraw until the host handles it";
}

TEST_F(StatusBarUpdate, ScreenReadersFindTheTreeThroughTheWindowAndHearTheVoiceButtonChange) {
  focus_session(Language::Zh);
  show_expanded();
  EXPECT_EQ(send_message(bar_, kWmGetObject, 0, kObjidClient), 0) << "other objects: the default answer";
  const AutomationProviderPtr root = provider_from_lresult(bar_, send_message(bar_, kWmGetObject, 0, kUiaRootObjectId));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Tavn Type");
  EXPECT_EQ(root->control_type(), kUiaToolBarControlTypeId);
  EXPECT_EQ(root->bounding_rectangle(),
            (AutomationRect{static_cast<double>(state_->x), static_cast<double>(state_->y),
                            static_cast<double>(state_->width), static_cast<double>(state_->height)}));
  const AutomationProviderPtr first = root->navigate(NavigateDirection::FirstChild);
  ASSERT_NE(first, nullptr);
  float leftmost = 1e9F;
  // Item positions are relative to the bar, while automation rectangles are in screen coordinates,
  // hence the added state_->x below.
  for (const StatusItem& it : state_->items) leftmost = std::min(leftmost, it.x);
  EXPECT_EQ(first->bounding_rectangle()->left, state_->x + leftmost);

  const auto voice_changes = [&] {
    int names = 0;
    int enabling = 0;
    for (const AutomationEventRecord& e : automation_event_log()) {
      if (e.kind != AutomationEventKind::PropertyChanged || e.automation_id != "status-bar.6") continue;
      names += e.property_id == kUiaNamePropertyId ? 1 : 0;
      enabling += e.property_id == kUiaIsEnabledPropertyId ? 1 : 0;
    }
    return std::pair{names, enabling};
  };
  // The log is emptied before each voice change, so the counts belong to that change alone.
  clear_automation_event_log();
  set_voice(HudVoiceState::Recording);
  update();
  EXPECT_EQ(voice_changes(), std::pair(1, 0));
  clear_automation_event_log();
  set_voice(HudVoiceState::Finishing);
  update();
  // Finishing changes the name and also disables the button, so two properties are announced;
  // Recording changed the name only. The refused invoke() below is the same disabled state seen
  // from the client's side.
  EXPECT_EQ(voice_changes(), std::pair(1, 1));
  const AutomationProviderPtr voice = create_element_provider(state_->provider, bar_, 5);
  EXPECT_EQ(voice->invoke().error(), AutomationError::ElementNotEnabled);

  (*ui_->state.lock())->profile_active = false;
  // A screen reader can hold providers after the bar has hidden. These two were obtained while it
  // showed: the element must now answer that it is not available, and the root that it is off
  // screen.
  update();
  EXPECT_EQ(voice->set_focus().error(), AutomationError::ElementNotAvailable);
  EXPECT_EQ(root->property_value(kUiaIsOffscreenPropertyId), AutomationValue{true});
}

}  // namespace
}  // namespace tavn
