// SPDX-License-Identifier: Apache-2.0
// The voice HUD on the candidate window, on the window-system stand-in with a manual clock: the
// enter and exit fades and slides, the cross-fade of a change, reduced motion, placement, the
// candidate list taking over, failures of the painter and of the presentation, and what screen
// readers are given.
#include "ui/hud_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/paint.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/shell.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "ui/candidate_window.h"
#include "ui/hud_crossfade.h"
#include "ui/ui_log.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

constexpr std::string_view kHostClass = "HudWindowTestHost";
constexpr WindowRect kWork{0, 0, 1920, 1040};
// Caret at x 100 and y 200, 20 high, at 96 DPI. With the gap of 4 a pill rests at y 200 + 20 + 4 =
// 224.
constexpr HudAnchor kCaret{100, 200, 20, 96};

// The kind, session and utterance keep their defaults; only the text is set.
HudStatus notice(std::string text) {
  HudStatus status;
  status.text = std::move(text);
  return status;
}

// Session and utterance together tell one dictation from another. A change in either makes the HUD
// treat the status as new and rebuild its buttons.
HudStatus voice(std::uint8_t kind, std::uint64_t session, std::uint64_t utterance) {
  HudStatus status;
  status.kind = kind;
  status.session = session;
  status.utterance = utterance;
  status.levels = {0.1F, 0.45F, 0.9F, 0.6F, 0.3F, 1.0F, 0.2F};
  return status;
}

// Variant 1 selects the Latin form of the pill, and 0 the plain one.
HudStatus language(std::string text, std::uint8_t variant = 0) {
  HudStatus status;
  status.text = std::move(text);
  status.kind = kHudLanguageKind;
  status.variant = variant;
  return status;
}

// Reads the name annotation of any window, buttons included. The two placeholder results keep a
// missing name apart from a value of the wrong type in a failure message.
std::string host_name(WindowHandle window) {
  const AccProps props = hwnd_props(window, kObjidClient, kChildidSelf);
  const auto found = props.find(kPropidAccName);
  if (found == props.end()) return "<none>";
  const auto* text = std::get_if<std::string>(&found->second);
  return text != nullptr ? *text : "<not text>";
}

class HudWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::install_every_generated_font(folders_);
    register_system_controls();
    (void)register_class(WindowClass{std::string(kHostClass),
                                     [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                       // Keeps the command word of each button click that reaches
                                       // the host, for the invoke test to read.
                                       if (m == kWmCommand) commands_.push_back(wp);
                                       return def_window_proc(w, m, wp, lp);
                                     },
                                     0});
    // The HUD is presented through a layered window, which is what gives the whole pill one alpha
    // to fade by.
    host_ = make_host(kWsExLayered);
    state_.host = host_;
    state_.ui = ui_;
    state_.fonts = std::make_unique<FontStore>(folders_.store(log_));
    // Animations are timed from this clock, so an update without an advance in between sees no
    // time pass.
    use_manual_window_clock(5000);
    // Set explicitly because reduced motion is a process-wide setting that would change the slides
    // and cross-fades expected here.
    set_client_area_animation(true);
  }
  void TearDown() override {
    (void)destroy_window(host_);
    (void)unregister_class(kHostClass);
    // Scripted failures, the motion setting and the clock outlive the fixture, so they are put
    // back even for tests that did not touch them.
    clear_scripted_failures();
    set_client_area_animation(true);
    use_steady_window_clock();
  }

  WindowHandle make_host(std::uint32_t extra_ex_style) {
    CreateWindowParams params;
    params.ex_style = kWsExNoActivate | kWsExToolWindow | kWsExTopmost | extra_ex_style;
    params.class_name = std::string(kHostClass);
    params.style = kWsPopup;
    // A placeholder size: the frame takes its real size from the pill presented later.
    params.width = 1;
    params.height = 1;
    return *create_window_ex(params);
  }

  // Returns true while the HUD holds the window and false when the window is left to the candidate
  // list. The last argument says that candidates are waiting for it.
  bool update(std::optional<HudStatus> status, HudAnchor anchor = kCaret, bool waiting = false) {
    return update_hud(state_, std::move(status), anchor, waiting);
  }
  WindowFrame frame() const {
    const std::optional<WindowFrame> got = window_frame(host_);
    EXPECT_TRUE(got.has_value());
    return got.value_or(WindowFrame{});
  }
  // How far below its resting place the pill stands now.
  std::int32_t slide(HudAnchor anchor = kCaret) const {
    // The resting place is worked out again from the presented picture's own size, so the result
    // holds for any text or font. Animation moves the pill only vertically, hence the check on x.
    const WindowFrame now = frame();
    const WindowPoint rest = place_hud(anchor, static_cast<std::int32_t>(now.image.width),
                                       static_cast<std::int32_t>(now.image.height), work_area_near({anchor.x, anchor.y}));
    EXPECT_EQ(now.position.x, rest.x);
    return now.position.y - rest.y;
  }
  // A timer with another period counts as not running, so this also checks the frame rate.
  bool timer_running() const { return timer_interval(host_, kHudFrameTimer) == kHudMotionPeriodMs; }
  // Shows the status and lets its enter animation finish.
  void settle(const HudStatus& status, HudAnchor anchor = kCaret) {
    // An ASSERT that fails here leaves this helper and not the calling test, so callers check what
    // they dereference afterwards. The 200 ms advance is well past the 160 ms enter animation.
    ASSERT_TRUE(update(status, anchor));
    advance_window_clock(200);
    ASSERT_TRUE(update(status, anchor));
  }
  // Looks up the text in the system language's tables, so the expected names follow the machine
  // the tests run on.
  std::string text_of(std::string_view key) const {
    return localized_text(ui_string_tables(UiLanguage::System), key);
  }

  testdata::FontFolders folders_;
  testdata::CapturedLog log_;
  // Declared after the log it is given, so it is torn down first.
  ScopedUiLog scoped_log_{log_};
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  WindowHandle host_;
  UiState state_;
  std::vector<std::uintptr_t> commands_;
};

TEST_F(HudWindowTest, EnteringFadesInAndSlidesUpOnTheClock) {
  struct Step {
    std::uint64_t at_ms;
    std::uint8_t alpha;
    std::int32_t slide;
    bool timer;
  };
  std::uint64_t clock = 0;
  // The fade eases out over 160 ms. At 40 ms the progress is 1 - (1 - 40/160)^3 = 0.578, giving an
  // alpha of 255 * 0.578 = 147 and a slide of 4 * 0.422 = 1.7, rounded to 2. At 160 ms both have
  // arrived and the timer stops.
  for (const Step step : {Step{0, 0, 4, true}, Step{40, 147, 2, true}, Step{160, 255, 0, false}}) {
    // The steps hold absolute times but the clock takes increments, so the time already passed is
    // subtracted.
    advance_window_clock(step.at_ms - clock);
    clock = step.at_ms;
    ASSERT_TRUE(update(notice("已切换")));
    EXPECT_EQ(frame().alpha, step.alpha) << step.at_ms;
    EXPECT_EQ(slide(), step.slide) << step.at_ms;
    EXPECT_EQ(timer_running(), step.timer) << step.at_ms;
  }
}

TEST_F(HudWindowTest, TheSlideScalesWithTheDpi) {
  const HudAnchor high{100, 200, 40, 192};
  ASSERT_TRUE(update(notice("已切换"), high));
  // The 4 pixels of the slide at 96 DPI become 4 * 192 / 96 = 8. No time has passed, so the pill
  // is still at the full distance.
  EXPECT_EQ(slide(high), 8);
}

TEST_F(HudWindowTest, ClearingFadesOutThenTheListIsDrawnAgain) {
  // Lets the candidate window's own update run the HUD first, so this test covers the handover
  // between the two and not update_hud alone.
  state_.hud_update = hud_turn;
  {
    // The block ends the lock before the window is updated.
    auto registry = ui_->state.lock();
    (*registry)->candidate_view.items.push_back(Cand{"你好", 0.0, "", std::nullopt});
    (*registry)->candidate_view.entries.push_back(CandidateEntry{"你好", std::nullopt});
    (*registry)->candidate_view.shown = true;
    (*registry)->candidate_view.language = Language::Zh;
  }
  (*ui_->voice.lock())->record = HudVoiceRecord{"", HudVoiceState::Recording, 7, 3, {}};
  // A recording and a shown list are both present, and the HUD takes the window. The second
  // update, 200 ms later, finds the pill at rest.
  update_candidate_window(state_);
  advance_window_clock(200);
  update_candidate_window(state_);
  ASSERT_TRUE(state_.hud.current.has_value());
  EXPECT_EQ(frame().alpha, 255);
  const std::int32_t resting_y = frame().position.y;

  (*ui_->voice.lock())->record.reset();
  // With no voice record and no popup there is nothing to show, but the pill stays current until
  // its exit has run.
  update_candidate_window(state_);  // the exit starts at e = 0
  EXPECT_TRUE(state_.hud.exit_clock.has_value());
  advance_window_clock(60);
  update_candidate_window(state_);
  // The exit eases in over 120 ms: at 60 ms e = (60/120)^2 = 0.25, so the alpha is 255 * 0.75 =
  // 191 and the pill has sunk 4 * 0.25 = 1 pixel.
  EXPECT_EQ(frame().alpha, 191);
  EXPECT_EQ(frame().position.y - resting_y, 1);
  EXPECT_FALSE(std::holds_alternative<PaintedCandidates>(state_.layout)) << "the leaving pill still covers the list";
  EXPECT_FALSE(state_.hud.buttons[0].has_value()) << "a leaving pill offers no buttons";
  // This makes 120 ms, the end of the exit. The same update drops the pill, stops the timer and
  // paints the list, so no empty frame comes between them.
  advance_window_clock(60);
  update_candidate_window(state_);
  EXPECT_FALSE(state_.hud.current.has_value());
  EXPECT_FALSE(timer_running());
  EXPECT_TRUE(std::holds_alternative<PaintedCandidates>(state_.layout));
}

TEST_F(HudWindowTest, RecordingToFinishingCrossFadesAndKeepsTheCloseButton) {
  settle(voice(kHudRecordingKind, 7, 3));
  ASSERT_TRUE(state_.hud.buttons[0] && state_.hud.buttons[1]);
  const WindowHandle stop = *state_.hud.buttons[0];
  const WindowHandle close = *state_.hud.buttons[1];
  const WindowImage recording = frame().image;

  // Same session and utterance with another kind: the outgoing picture is kept for the fade, while
  // the stop button, which finishing does not offer, is destroyed at once.
  ASSERT_TRUE(update(voice(kHudFinishingKind, 7, 3)));
  EXPECT_TRUE(state_.hud.outgoing.has_value());
  EXPECT_TRUE(timer_running());
  EXPECT_FALSE(state_.hud.buttons[0].has_value());
  EXPECT_FALSE(is_window(stop));
  // The very same window, not a new one with the same look, so a screen reader or a press on it is
  // not interrupted.
  EXPECT_EQ(state_.hud.buttons[1], close);
  const WindowImage mixed = frame().image;
  // 29 ms in, the new pill's weight 1 - (1 - 29/140)^3 is 0.502: the old one keeps half its alpha.
  advance_window_clock(29);
  ASSERT_TRUE(update(voice(kHudFinishingKind, 7, 3)));
  const WindowImage half = frame().image;

  // 29 + 110 = 139 ms, one short of the 140 ms fade. The next advance of 1 ms lands exactly on its
  // end.
  advance_window_clock(110);
  ASSERT_TRUE(update(voice(kHudFinishingKind, 7, 3)));
  EXPECT_TRUE(timer_running()) << "still fading at 139 ms";
  advance_window_clock(1);
  ASSERT_TRUE(update(voice(kHudFinishingKind, 7, 3)));
  EXPECT_FALSE(timer_running());
  EXPECT_FALSE(state_.hud.outgoing.has_value());
  const WindowImage finishing = frame().image;
  // During the fade the picture is large enough for both pills. Which of them is the larger
  // depends on the fonts, so the maximum is taken for each side.
  EXPECT_EQ(mixed.width, std::max(recording.width, finishing.width));
  EXPECT_EQ(mixed.height, std::max(recording.height, finishing.height));
  // Right of the narrower finishing picture only the recording pill lies.
  ASSERT_GT(recording.width, finishing.width + 8);
  const std::uint32_t x = finishing.width + (recording.width - finishing.width) / 2;
  const std::uint32_t y = recording.height / 2;
  const auto alpha = [](const WindowImage& image, std::uint32_t px, std::uint32_t py) {
    // Each word is one pixel with its alpha in the top byte, and rows follow each other without
    // padding.
    return static_cast<int>(image.words[std::size_t{py} * image.width + px] >> 24);
  };
  // Guards the next check: over an empty pixel, half of nothing would pass as well.
  ASSERT_GT(alpha(recording, x, y), 200);
  // The old pill's weight is 1 - 0.502 = 0.498. The tolerance of 2 allows for rounding to whole
  // alpha values.
  EXPECT_NEAR(alpha(half, x, y), alpha(recording, x, y) * 0.498, 2);
  EXPECT_EQ(state_.hud.buttons[1], close);
}

TEST_F(HudWindowTest, AnotherUtteranceMakesTheButtonsAnew) {
  settle(voice(kHudRecordingKind, 7, 3));
  const WindowHandle close = *state_.hud.buttons[1];
  // Only the utterance differs, and the kind and look stay the same. The close button is still
  // replaced, so a handle kept from the earlier utterance no longer names a live window.
  ASSERT_TRUE(update(voice(kHudRecordingKind, 7, 4)));
  ASSERT_TRUE(state_.hud.buttons[1].has_value());
  EXPECT_NE(*state_.hud.buttons[1], close);
  EXPECT_FALSE(is_window(close));
}

TEST_F(HudWindowTest, ExtraValuesAloneChangeNothing) {
  HudStatus status = voice(kHudRecordingKind, 7, 3);
  settle(status);
  // Levels and extra values are left out of the comparison of statuses. If they counted, each new
  // sound level would start another cross-fade.
  status.extra_level = 0.75F;
  status.extra_count = 9;
  status.levels = {1.0F};
  ASSERT_TRUE(update(status));
  EXPECT_FALSE(state_.hud.transition_clock.has_value());
  EXPECT_FALSE(timer_running());
  EXPECT_EQ(state_.hud.current->extra_count, 9) << "copied all the same";
}

TEST_F(HudWindowTest, WhatCountsAsAChange) {
  struct Case {
    const char* what;
    HudStatus shown;
    HudStatus next;
    bool same;
  };
  // What is compared depends on the kind: notices go by their text, language pills also by their
  // variant, and voice pills by session and utterance. The last case gives a notice another
  // session and still expects no change.
  const Case cases[] = {
      {"same notice", notice("a"), notice("a"), true},
      {"other text", notice("a"), notice("b"), false},
      {"other kind", notice(""), voice(kHudRecordingKind, 0, 0), false},
      {"Latin pill after the plain one", language("EN"), language("EN", 1), false},
      {"same pill", language("EN", 1), language("EN", 1), true},
      {"other utterance", voice(kHudRecordingKind, 7, 3), voice(kHudRecordingKind, 7, 4), false},
      {"other session", voice(kHudFinishingKind, 7, 3), voice(kHudFinishingKind, 8, 3), false},
      {"notices ignore the dictation", notice("a"), [] { HudStatus s = notice("a"); s.session = 9; return s; }(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(same_hud_status(c.shown, c.next), c.same) << c.what;
}

TEST(HudCrossfade, BothStandOnTheBottomEdgeAndFadeByWeight) {
  std::optional<Pixmap> wide = Pixmap::create(100, 40);
  std::optional<Pixmap> small = Pixmap::create(60, 30);
  ASSERT_TRUE(wide && small);
  fill_rect(*wide, Rect{0, 0, 100, 40}, Paint{Color{1, 0, 0, 1}});
  fill_rect(*small, Rect{0, 0, 60, 30}, Paint{Color{0, 0, 1, 1}});
  // The canvas takes the larger size, 100 by 40. The small pill is 30 high, so standing on the
  // bottom edge it starts at row 40 - 30 = 10, the expected offset.
  const std::optional<HudCrossfade> mixed = compose_hud_crossfade(*wide, *small, 0.5);
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->pixmap.width(), 100U);
  EXPECT_EQ(mixed->pixmap.height(), 40U);
  EXPECT_EQ(mixed->incoming_offset, 10);
  // Above the small pill and right of it only the outgoing one lies: half its alpha.
  for (const auto& [x, y] : {std::pair{80U, 35U}, std::pair{10U, 5U}}) {
    // Half of 255 is 127.5, hence 128 with a tolerance of 1. No blue may appear, as that would
    // mean the incoming pill had been stretched or placed wrongly.
    EXPECT_NEAR(mixed->pixmap.pixel(x, y).a, 128, 1) << x << "," << y;
    EXPECT_EQ(mixed->pixmap.pixel(x, y).b, 0) << x << "," << y;
  }
  // Where both lie the incoming one covers half of what the outgoing left.
  EXPECT_NEAR(mixed->pixmap.pixel(10, 20).a, 191, 1);
  // Blue comes only from the incoming pill, so this shows it was really drawn here. The alpha
  // above is 0.5 + 0.5 * 0.5 = 0.75 of 255, about 191.
  EXPECT_GT(mixed->pixmap.pixel(10, 20).b, 100);
}

TEST_F(HudWindowTest, ReducedMotionFadesWithoutSlidingOrCrossFading) {
  set_client_area_animation(false);
  ASSERT_TRUE(update(voice(kHudRecordingKind, 7, 3)));
  EXPECT_EQ(frame().alpha, 0);
  // With motion on, the same moment would show a slide of 4.
  EXPECT_EQ(slide(), 0);
  EXPECT_TRUE(timer_running()) << "the fade still runs";
  advance_window_clock(40);
  ASSERT_TRUE(update(voice(kHudRecordingKind, 7, 3)));
  // The same alpha as with motion on: reduced motion removes the movement and leaves the timing of
  // the fade alone.
  EXPECT_EQ(frame().alpha, 147);
  EXPECT_EQ(slide(), 0);
  advance_window_clock(160);
  ASSERT_TRUE(update(voice(kHudRecordingKind, 7, 3)));
  // The enter fade must be over here, or the check after the next update could not tell its timer
  // from one started by a cross-fade.
  ASSERT_FALSE(timer_running());

  ASSERT_TRUE(update(voice(kHudFinishingKind, 7, 3)));
  EXPECT_FALSE(state_.hud.outgoing.has_value());
  EXPECT_FALSE(timer_running()) << "no cross-fade to run";

  // The first empty update only starts the exit, and the one 60 ms later shows it halfway. The
  // alpha of 191 matches the exit with motion, again without a slide.
  ASSERT_TRUE(update(std::nullopt));
  advance_window_clock(60);
  ASSERT_TRUE(update(std::nullopt));
  EXPECT_EQ(frame().alpha, 191);
  EXPECT_EQ(slide(), 0);
}

TEST(HudPlacement, BelowTheCaretAboveAtTheBottomPushedLeftAtTheRight) {
  struct Case {
    const char* what;
    HudAnchor anchor;
    WindowPoint expected;
  };
  // Worked for a pill of 300 by 40. Below the caret at y 1000 it would end at 1000 + 20 + 4 + 40 =
  // 1064, past 1040, so it goes above at 1000 - 4 - 40 = 956. On the right x is held to 1920 - 300
  // = 1620. In the last case below ends at 1074 and above starts at -14, so the pill stands on the
  // bottom at 1040 - 40 = 1000.
  const Case cases[] = {
      {"below, gap 4", {100, 200, 20, 96}, {100, 224}},
      {"below, gap 8", {100, 200, 20, 192}, {100, 228}},
      {"caret height 0 counts as 1", {100, 200, 0, 96}, {100, 205}},
      {"bottom: above, gap 4", {100, 1000, 20, 96}, {100, 956}},
      {"bottom: above, gap 8", {100, 1000, 20, 192}, {100, 952}},
      {"right edge: pushed left", {1800, 200, 20, 96}, {1620, 224}},
      {"right edge at 192", {1900, 200, 20, 192}, {1620, 228}},
      {"left of the area: pulled in", {-50, 200, 20, 96}, {0, 224}},
      {"room neither below nor above: on the bottom", {100, 30, 1000, 96}, {100, 1000}},
  };
  for (const Case& c : cases) EXPECT_EQ(place_hud(c.anchor, 300, 40, kWork), c.expected) << c.what;
}

TEST_F(HudWindowTest, WithoutAMonitorThePillStaysInsideTheFallbackArea) {
  // The failure has to last through both updates made by settle, since the work area is looked up
  // again for the placement.
  script_call_failure(FailingCall::MonitorInfo, 0, 100);
  const HudAnchor off{4090, 2000, 20, 96};
  settle(notice("已切换"), off);
  const WindowFrame now = frame();
  // The fallback area ends at x 4096. The caret at 4090 leaves no room for the pill, so it is
  // pushed left until its right edge meets that limit, while y follows the usual rule.
  EXPECT_EQ(now.position, (WindowPoint{4096 - static_cast<std::int32_t>(now.image.width), 2000 + 20 + 4}));
}

TEST_F(HudWindowTest, ALanguagePillGivesWayToCandidatesAtOnce) {
  settle(language("中文"));
  // False hands the window to the list in this very turn, where a fade would have kept the
  // candidates hidden for 120 ms.
  EXPECT_FALSE(update(std::nullopt, kCaret, true));
  EXPECT_FALSE(state_.hud.current.has_value());
  EXPECT_FALSE(state_.hud.exit_clock.has_value()) << "no exit fade";
  EXPECT_FALSE(timer_running());

  // Through the host's turn the pill goes while its popup is still up.
  settle(language("中文"));
  HudTurn turn;
  turn.notice = Popup{"中文", kHudPopup, 0, {}};
  turn.caret = CaretPlacement{100, 200, 2, 20, 96, false};
  // The popup is still set, so waiting candidates alone must be enough to drop the language pill.
  turn.has_candidates = true;
  EXPECT_FALSE(hud_turn(state_, turn));
  EXPECT_FALSE(state_.hud.current.has_value());
}

TEST_F(HudWindowTest, ANoticeStaysOverWaitingCandidates) {
  settle(notice("已切换"));
  EXPECT_TRUE(update(notice("已切换"), kCaret, true));
  // Unlike a language pill, a notice holds the window against waiting candidates until its exit
  // has run, so the result stays true after it is cleared.
  EXPECT_TRUE(update(std::nullopt, kCaret, true)) << "a notice leaves with its fade";
  EXPECT_TRUE(state_.hud.exit_clock.has_value());
}

TEST_F(HudWindowTest, APainterFailureLeavesTheWindowToTheList) {
  const std::uint64_t frames = window_frame_count(host_);
  // The absurd DPI asks for a pill too large to be painted. The failure comes before anything is
  // presented, which the unchanged frame count below confirms.
  EXPECT_FALSE(update(notice("已切换"), HudAnchor{100, 200, 20, 0xFFFFFFFFU}));
  EXPECT_EQ(window_frame_count(host_), frames);
}

TEST_F(HudWindowTest, AFailedPresentSkipsButtonsAndNamesButKeepsTheTimer) {
  script_call_failure(FailingCall::UpdateLayeredWindow, 8);
  // The pill was painted and only its presentation failed, so the HUD still claims the window.
  // Buttons and names wait for a frame that is really on the screen, so that a reader is not told
  // of something invisible.
  EXPECT_TRUE(update(voice(kHudRecordingKind, 7, 3)));
  EXPECT_FALSE(state_.hud.buttons[0] || state_.hud.buttons[1]);
  EXPECT_EQ(host_name(host_), "<none>");
  EXPECT_FALSE(is_window_visible(host_));
  // The timer brings the next attempt. Without it a single failed frame could leave the HUD hidden
  // until some other event caused an update.
  EXPECT_TRUE(timer_running());
  advance_window_clock(16);
  EXPECT_TRUE(update(voice(kHudRecordingKind, 7, 3)));
  EXPECT_TRUE(state_.hud.buttons[0] && state_.hud.buttons[1]);
  EXPECT_EQ(host_name(host_), text_of("hud.recording"));
  EXPECT_TRUE(is_window_visible(host_));
}

TEST_F(HudWindowTest, TheWindowIsNamedForWhatItShowsAndOnlyOnChange) {
  struct Step {
    HudStatus status;
    std::string name;
  };
  // The steps share one HUD, so each later status replaces the one before it and has to overwrite
  // the "mark" left by the previous step.
  const Step steps[] = {{voice(kHudRecordingKind, 7, 3), text_of("hud.recording")},
                        {voice(kHudFinishingKind, 7, 3), text_of("hud.finishing")},
                        {notice("已切换到英文"), "已切换到英文"}};
  for (const Step& step : steps) {
    ASSERT_TRUE(update(step.status));
    EXPECT_EQ(host_name(host_), step.name);
    // A reader's own annotation stays while the name does not change.
    ASSERT_TRUE(set_hwnd_prop_str(host_, kObjidClient, kChildidSelf, kPropidAccName, "mark").has_value());
    // 20 ms is still inside the enter animation or the cross-fade, so the second update has a new
    // frame to draw while the name has no reason to change.
    advance_window_clock(20);
    ASSERT_TRUE(update(step.status));
    EXPECT_EQ(host_name(host_), "mark") << step.name;
  }
}

TEST_F(HudWindowTest, TheButtonsAreNamedAndAnInvokeReachesTheHost) {
  settle(voice(kHudRecordingKind, 7, 3));
  ASSERT_TRUE(state_.hud.buttons[0] && state_.hud.buttons[1]);
  const WindowHandle stop = *state_.hud.buttons[0];
  EXPECT_EQ(host_name(stop), text_of("hud.stop"));
  // The stop button carries its label both as window text and as an annotation, so the two must
  // agree.
  EXPECT_EQ(window_text(stop), text_of("hud.stop"));
  EXPECT_EQ(host_name(*state_.hud.buttons[1]), text_of("ui.close"));
  EXPECT_EQ(window_class_name(stop), kButtonClass);
  const std::optional<WindowRect> at = get_window_rect(stop);
  ASSERT_TRUE(at && state_.hud.stop_rect);
  // The HUD keeps its rectangles in fractions of a pixel, while a window has whole ones; the
  // expected width is rounded to the nearest.
  EXPECT_EQ(at->width(), std::lround(state_.hud.stop_rect->w));

  // Clicks by message, as an assistive tool would, without a mouse. The queue is run before the
  // commands are read, so a posted command is counted too.
  EXPECT_EQ(send_message(stop, kBmClick, 0, 0), 0);
  (void)process_queued_messages();
  ASSERT_EQ(commands_.size(), 1U);
  // A button click has notification code 0 in the high half of the command word, so the whole word
  // equals the plain command number.
  EXPECT_EQ(commands_[0], kHudStopCommand);
}

TEST(HudStatusSource, TheVoiceRecordAndThePopupMakeOneStatus) {
  struct Case {
    const char* what;
    std::optional<HudVoiceRecord> voice;
    std::optional<Popup> popup;
    // Empty when no status at all is expected; the loop then skips the remaining checks of that
    // case.
    std::optional<std::uint8_t> kind;
    std::uint8_t variant;
  };
  // Levels arrive as bytes and are divided by 255: 255 becomes 1.0 and 51 becomes 0.2, as checked
  // at the end.
  const HudVoiceRecord recording{"", HudVoiceState::Recording, 7, 3, {0, 255, 51, 0, 0, 0, 0}};
  const HudVoiceRecord finishing{"", HudVoiceState::Finishing, 7, 3, {}};
  const HudVoiceRecord said{"没有听到声音", HudVoiceState::Notice, 0, 0, {}};
  const Popup pill{"中文", kHudPopup, 0, {}};
  const Popup latin{"EN", kHudPopup, kLatinHudFlag, {}};
  // Carries the Latin flag on purpose, to show that it counts for language popups and not for
  // notices.
  const Popup note{"已复制", kNoticePopup, kLatinHudFlag, {}};
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt, 0},
      {"recording", recording, std::nullopt, kHudRecordingKind, 0},
      {"finishing", finishing, std::nullopt, kHudFinishingKind, 0},
      {"voice notice", said, std::nullopt, kHudNoticeKind, 0},
      {"language pill", std::nullopt, pill, kHudLanguageKind, 0},
      {"Latin pill", std::nullopt, latin, kHudLanguageKind, 1},
      {"notice popup, flag ignored", std::nullopt, note, kHudNoticeKind, 0},
      {"the dictation wins over a popup", recording, pill, kHudRecordingKind, 0},
  };
  for (const Case& c : cases) {
    const std::optional<HudStatus> status = hud_status_from(c.voice, c.popup);
    // Stops the test on a mismatch, because the checks below dereference both values.
    ASSERT_EQ(status.has_value(), c.kind.has_value()) << c.what;
    if (!status) continue;
    EXPECT_EQ(status->kind, *c.kind) << c.what;
    EXPECT_EQ(status->variant, c.variant) << c.what;
  }
  const HudStatus from_voice = *hud_status_from(recording, std::nullopt);
  EXPECT_EQ(from_voice.session, 7U);
  EXPECT_EQ(from_voice.utterance, 3U);
  ASSERT_EQ(from_voice.levels.size(), kHudLevelCount);
  EXPECT_FLOAT_EQ(from_voice.levels[1], 1.0F);
  EXPECT_FLOAT_EQ(from_voice.levels[2], 0.2F);
  EXPECT_EQ(hud_status_from(std::nullopt, note)->text, "已复制");
}

}  // namespace
}  // namespace tavn
