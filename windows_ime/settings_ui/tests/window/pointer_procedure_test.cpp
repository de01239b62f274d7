// SPDX-License-Identifier: Apache-2.0
// The pointer through the window procedure: the cursor, a slider dragged under the mouse capture
// and ended by the release, a move without the button or the capture lost, the hold-to-talk
// press and its two endings, a press handed to a native field, and mouse activation.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "activation_fixture.h"
#include "layout/hit_testing.h"
#include "platform/window_system/window_cursors.h"
#include "window/file_picker.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "stand_in_window.h"
#include "window/activation.h"
#include "window/navigation_targets.h"
#include "window/row_tooltip.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::Rect;
using testing::with_state;
namespace kinds = settings_model::row_kind;

class PointerProcedure : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    write_settings(R"({"key_sound": true})");
    create();
    // The volume slider and the switch above it scrolled into the middle of the page's view.
    with_state([](SettingsWindowState& s) {
      open_settings_target(s, "appearance");
      const auto& rows = s.page_models.at(s.current_page).rows;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != "key_sound_volume") continue;
        s.scroll_offset = s.layout.row_rects.at(i).y - s.layout.body_rect.y - s.layout.body_rect.height / 2.0F;
        relayout(s);
      }
    });
  }
  void TearDown() override {
    (void)release_capture();
    set_foreign_foreground(std::nullopt);
    SettingsWindowTest::TearDown();
  }

  std::intptr_t send(std::uint32_t message, std::uintptr_t wparam, float x, float y) {
    return send_message(window_, message, wparam,
                        make_point_lparam(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
  }
  std::intptr_t send_at_centre(std::uint32_t message, std::uintptr_t wparam, const Rect& r) {
    return send(message, wparam, testing::centre_x(r), testing::centre_y(r));
  }
  // A page of one row with that tip, the pointer moved onto its tip icon.
  void hover_tip_icon_of_a_row(std::string tip) {
    settings_model::PageRow tipped = testing::row_of_kind("ai_enabled", kinds::Toggle{});
    tipped.tip = std::move(tip);
    use_page(testing::page_of("input", {tipped}));
    const Rect icon = with_state([](SettingsWindowState& s) { return s.layout.tip_icons.at(0).value(); });
    send_at_centre(kWmMouseMove, 0, icon);
  }
  static HitItem item(HitKind kind, std::string_view id, std::uint64_t sub = 0) {
    return with_state([&](SettingsWindowState& s) {
      for (const HitItem& i : s.layout.items) {
        const auto& rows = s.page_models.at(s.current_page).rows;
        if (i.kind == kind && i.row < rows.size() && rows[i.row].id == id && i.sub == sub) return i;
      }
      ADD_FAILURE() << "no item of kind " << static_cast<int>(kind) << " on " << id;
      return HitItem{};
    });
  }
  static std::string cursor() { return cursor_name(current_cursor()).value_or(""); }
  static void use_page(settings_model::SettingsPage page) {
    with_state([&](SettingsWindowState& s) {
      const std::string_view id = page.id;
      s.page_models = {std::move(page)};
      s.current_page = testing::page_position(s.page_models, id);
      relayout(s);
    });
  }
  static bool dragging() { return with_state([](SettingsWindowState& s) { return s.slider_drag.active; }); }
  static int volume() { return with_state([](SettingsWindowState& s) { return int{s.settings.key_sound_volume}; }); }
};

TEST_F(PointerProcedure, TheCursorIsTheHandOverAnItemAndTheArrowElsewhere) {
  send_at_centre(kWmMouseMove, 0, item(HitKind::SwitchHit, "key_sound").rect);
  EXPECT_EQ(cursor(), "IDC_HAND");
  const Rect body = with_state([](SettingsWindowState& s) { return s.layout.body_rect; });
  ASSERT_EQ(with_state([&](SettingsWindowState& s) {
              return settings_layout::hit_test(s.layout, body.right() - 2.0F, body.bottom() - 2.0F);
            }),
            nullptr);
  send(kWmMouseMove, 0, body.right() - 2.0F, body.bottom() - 2.0F);
  EXPECT_EQ(cursor(), "IDC_ARROW");
}

TEST_F(PointerProcedure, UnderAnOpenFilePickerThePageNeitherHoversNorShowsTheHand) {
  const Rect toggle = item(HitKind::SwitchHit, "key_sound").rect;
  with_state([](SettingsWindowState& s) { open_file_picker_state(s, settings_platform::FileDialogRequest{}); });
  send(kWmMouseMove, 0, 1.0F, 1.0F);
  send_at_centre(kWmMouseMove, 0, toggle);
  EXPECT_EQ(cursor(), "IDC_ARROW");
  with_state([](SettingsWindowState& s) { s.file_picker.reset(); });
  send_at_centre(kWmMouseMove, 0, toggle);
  EXPECT_EQ(cursor(), "IDC_HAND");
}

TEST_F(PointerProcedure, ASliderIsDraggedUnderTheCaptureUntilTheRelease) {
  const Rect track = item(HitKind::SliderHit, "key_sound_volume").rect;
  send_at_centre(kWmLButtonDown, kMkLButton, track);
  EXPECT_EQ(get_capture(), window_);
  EXPECT_TRUE(dragging());
  EXPECT_EQ(volume(), 55);
  // Far outside the window, as the capture still reports it.
  send(kWmMouseMove, kMkLButton, track.right() + 2000.0F, testing::centre_y(track));
  EXPECT_EQ(volume(), 100);
  EXPECT_EQ(cursor(), "IDC_HAND") << "still the slider's";
  send(kWmLButtonUp, 0, track.right() + 2000.0F, testing::centre_y(track));
  EXPECT_FALSE(dragging());
  EXPECT_EQ(get_capture(), std::nullopt);
  send(kWmMouseMove, kMkLButton, track.x - 50.0F, testing::centre_y(track));
  EXPECT_EQ(volume(), 100) << "the drag has ended";
}

TEST_F(PointerProcedure, ALostCaptureOrAMoveWithoutTheButtonEndsADrag) {
  const Rect track = item(HitKind::SliderHit, "key_sound_volume").rect;
  send_at_centre(kWmLButtonDown, kMkLButton, track);
  ASSERT_TRUE(dragging());
  (void)release_capture();
  EXPECT_FALSE(dragging()) << "released outside the window";

  send_at_centre(kWmLButtonDown, kMkLButton, item(HitKind::SliderHit, "key_sound_volume").rect);
  ASSERT_TRUE(dragging());
  send(kWmMouseMove, 0, track.right() + 50.0F, testing::centre_y(track));
  EXPECT_FALSE(dragging());
  EXPECT_EQ(volume(), 55);
}

TEST_F(PointerProcedure, AHoldEndsAtTheReleaseAndIsAbandonedWithTheCapture) {
  use_page(testing::page_of("translate", {testing::row_of_kind(kHoldToTalkRow, kinds::Button{settings_model::RowAction(
                                                                                     settings_model::RowActionKind::ToggleRecording)})}));
  const Rect mic = item(HitKind::ButtonHit, kHoldToTalkRow).rect;
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  with_state([&](SettingsWindowState& s) {
    s.press_and_hold.capture_cancel = cancel;
    s.press_and_hold.capture_running = true;
  });
  send_at_centre(kWmLButtonDown, kMkLButton, mic);
  EXPECT_TRUE(with_state([](SettingsWindowState& s) { return s.press_and_hold.held; }));
  EXPECT_EQ(get_capture(), window_);
  send_at_centre(kWmLButtonUp, 0, mic);
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.press_and_hold.held; }));
  EXPECT_EQ(get_capture(), std::nullopt);
  EXPECT_FALSE(cancel->load()) << "a release keeps what was captured";

  send_at_centre(kWmLButtonDown, kMkLButton, mic);
  (void)release_capture();
  EXPECT_TRUE(cancel->load()) << "the capture lost cancels it";
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.press_and_hold.held);
    EXPECT_FALSE(s.press_and_hold.capture_running);
    EXPECT_EQ(s.press_and_hold.capture_cancel, nullptr);
  });
}

TEST_F(PointerProcedure, APressOnADisabledMicrophoneSaysWhy) {
  use_page(testing::page_of("translate", {testing::row_of_kind(kHoldToTalkRow, kinds::Button{settings_model::RowAction(
                                                                                     settings_model::RowActionKind::ToggleRecording)},
                                                               false)}));
  send_at_centre(kWmLButtonDown, kMkLButton, item(HitKind::ButtonHit, kHoldToTalkRow).rect);
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.press_and_hold.held);
    EXPECT_EQ(s.toast_text, localized_text(state_ui_tables(s), "msg.offline_mode_on"));
  });
  EXPECT_EQ(get_capture(), std::nullopt);
}

TEST_F(PointerProcedure, APressOnATextFieldItemReachesTheFieldInsideIt) {
  use_page(testing::page_of("input", {testing::row_of_kind("ux.txt.name", kinds::TextField{})}));
  const Rect box = item(HitKind::FieldHit, "ux.txt.name").rect;
  std::vector<std::pair<std::uintptr_t, WindowPoint>> presses;
  ASSERT_TRUE(register_class(WindowClass{"PointerRecordingField",
                                         [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                           if (m == kWmLButtonDown) presses.emplace_back(wp, WindowPoint{lparam_x(lp), lparam_y(lp)});
                                           return def_window_proc(w, m, wp, lp);
                                         }}));
  // The native field sits inside the item, a margin around it.
  CreateWindowParams params;
  params.class_name = "PointerRecordingField";
  params.style = kWsChild | kWsVisible;
  params.parent = window_;
  params.x = static_cast<std::int32_t>(box.x) + 6;
  params.y = static_cast<std::int32_t>(box.y) + 4;
  params.width = 100;
  params.height = 20;
  const WindowHandle field = create_window_ex(params).value();
  with_state([&](SettingsWindowState& s) {
    s.text_fields.push_back(TextField{.created = true, .window = field, .row_id = "ux.txt.name", .row = 0});
  });
  send(kWmLButtonDown, kMkLButton, box.x + 1.0F, box.y + 1.0F);
  send(kWmLButtonDown, kMkLButton | 0x0004, static_cast<float>(params.x + 30), static_cast<float>(params.y + 10));
  send(kWmLButtonDown, kMkLButton, static_cast<float>(params.x + 150), box.y + 1.0F);
  const std::vector<std::pair<std::uintptr_t, WindowPoint>> expected = {
      {kMkLButton, {0, 0}}, {kMkLButton | 0x0004, {30, 10}}, {kMkLButton, {99, 0}}};
  EXPECT_EQ(presses, expected) << "the margin's presses land on the field's nearest point";
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.focused_item_id.has_value(); }))
      << "no activation of the item beneath";
  (void)destroy_window(field);
  (void)unregister_class("PointerRecordingField");
}

TEST_F(PointerProcedure, StartingARecordingGivesTheMainWindowTheFocus) {
  use_page(testing::page_of("shortcut", {testing::row_of_kind("key.voice", kinds::Shortcut{})}));
  testing::StandInWindow elsewhere("PointerFocusElsewhere", 0, 0, 50, 50);
  (void)set_focus(elsewhere.handle());
  ASSERT_NE(get_focus(), window_);
  send_at_centre(kWmLButtonDown, kMkLButton, item(HitKind::ShortcutHit, "key.voice").rect);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.recording_row; }), "key.voice");
  EXPECT_EQ(get_focus(), window_);
}

TEST_F(PointerProcedure, MouseActivationRemembersTheApplicationInFront) {
  set_foreign_foreground(ForeignForeground{"editor.exe", 4242, 0x700, 0x701, {}, {}});
  const ForegroundTarget editor{WindowHandle{0x700}, WindowHandle{0x701}, 4242};
  EXPECT_EQ(send_message(window_, kWmMouseActivate, window_.value, kWmLButtonDown << 16 | 1), kMaActivate);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.previous_foreground; }), editor);

  set_foreign_foreground(std::nullopt);
  ASSERT_TRUE(set_active_window(window_));
  ASSERT_EQ(get_foreground_window(), window_);
  (void)send_message(window_, kWmMouseActivate, window_.value, kWmLButtonDown << 16 | 1);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.previous_foreground; }), editor)
      << "the settings window in front leaves the record";
}

TEST_F(PointerProcedure, AHoveredTipIconShowsItsTipUntilThePointerLeaves) {
  hover_tip_icon_of_a_row("What this does");
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.shown_tip; }), (ShownTip{0, TipMode::pointer}));
  (void)send_message(window_, kWmMouseLeave, 0, 0);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.shown_tip.mode; }), TipMode::none);
}

// Another window taking the activation hides the tip's popup; the settings window's state keeps the
// tip for its return.
TEST_F(PointerProcedure, ATipsPopupIsHiddenWhenTheWindowIsDeactivated) {
  hover_tip_icon_of_a_row("What this does");
  ASSERT_EQ(row_tooltip_text(), "What this does");
  (void)send_message(window_, kWmActivate, 0, 0);
  EXPECT_EQ(row_tooltip_text(), std::nullopt);
}

}  // namespace
}  // namespace tavn::settings_window
