// SPDX-License-Identifier: Apache-2.0
// The pointer over the window's own controls: the tip icons it hovers, a slider dragged with the
// button held, the cursor shape, the hold-to-talk press, the native field under a press, and the
// application that was in front.
#include "window/pointer.h"

#include <gtest/gtest.h>

#include <set>

#include "activation_fixture.h"
#include "layout/hit_testing.h"
#include "platform/window_system/window_focus.h"
#include "settings_file/settings_transaction.h"
#include "stand_in_window.h"
#include "window/activation.h"
#include "window/navigation_targets.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::Rect;
namespace kinds = settings_model::row_kind;

// An action without a payload; running it is not what these tests look at.
const settings_model::RowAction kAction(settings_model::RowActionKind::Translate);

SettingsWindowState tipped_state() {
  SettingsWindowState state(testing::empty_fonts());
  settings_model::SettingsPage page = testing::plain_page("input", "Input", 0);
  for (int i = 0; i < 3; ++i) {
    settings_model::PageRow row = testing::plain_row(i == 0 ? "row.0" : i == 1 ? "row.1" : "row.2");
    row.tip = "tip";
    page.rows.push_back(std::move(row));
  }
  state.page_models = {std::move(page)};
  state.client_width = 1000;
  state.client_height = 720;
  relayout(state);
  return state;
}

TEST(HoverTipIcon, ShowsTheTipUnderThePointerAndHidesItOffTheIcon) {
  SettingsWindowState state = tipped_state();
  ASSERT_EQ(state.layout.tip_icons.size(), 3U);
  for (const auto& icon : state.layout.tip_icons) ASSERT_TRUE(icon.has_value());
  const Rect icon = *state.layout.tip_icons[1];
  const float off_x = state.layout.body_rect.x + 1.0F;
  const float off_y = state.layout.body_rect.bottom() - 1.0F;

  EXPECT_TRUE(hover_tip_icon(state, testing::centre_x(icon), testing::centre_y(icon)));
  EXPECT_EQ(state.shown_tip, (ShownTip{1, TipMode::pointer}));
  EXPECT_FALSE(hover_tip_icon(state, icon.x, icon.y)) << "still the same icon";
  EXPECT_TRUE(hover_tip_icon(state, off_x, off_y));
  EXPECT_EQ(state.shown_tip.mode, TipMode::none);
  EXPECT_FALSE(hover_tip_icon(state, off_x, off_y)) << "none stays none";

  // A tip the keyboard focus shows stays while the pointer moves elsewhere, and gives way to an
  // icon the pointer reaches.
  state.shown_tip = ShownTip{0, TipMode::keyboard};
  EXPECT_FALSE(hover_tip_icon(state, off_x, off_y));
  EXPECT_EQ(state.shown_tip, (ShownTip{0, TipMode::keyboard}));
  EXPECT_TRUE(hover_tip_icon(state, testing::centre_x(icon), testing::centre_y(icon)));
  EXPECT_EQ(state.shown_tip, (ShownTip{1, TipMode::pointer}));
}

TEST(HoverTipIcon, OfOverlappingIconsTheEarlierRowsWinsAndOnlyInsideTheViewport) {
  SettingsWindowState state = tipped_state();
  const Rect shared = *state.layout.tip_icons[2];
  state.layout.tip_icons[1] = shared;
  EXPECT_TRUE(hover_tip_icon(state, testing::centre_x(shared), testing::centre_y(shared)));
  EXPECT_EQ(state.shown_tip, (ShownTip{1, TipMode::pointer}));
  state.layout.tip_icons[0] = Rect{shared.x - 4.0F, shared.y - 4.0F, shared.width, shared.height};
  EXPECT_TRUE(hover_tip_icon(state, testing::centre_x(shared), testing::centre_y(shared)));
  EXPECT_EQ(state.shown_tip, (ShownTip{0, TipMode::pointer}));

  // An icon scrolled above the viewport is not there to hover.
  const Rect& body = state.layout.body_rect;
  state.layout.tip_icons = {Rect{body.x + 10.0F, body.y - 30.0F, 20.0F, 20.0F}, std::nullopt, std::nullopt};
  EXPECT_TRUE(hover_tip_icon(state, body.x + 15.0F, body.y - 20.0F)) << "the shown tip goes";
  EXPECT_EQ(state.shown_tip.mode, TipMode::none);
}

class PointerTest : public testing::ActivationTest {
 protected:
  static constexpr kinds::Slider kVolume{.suffix = "%", .min = 10, .max = 100, .step = 5};
  // The appearance page with the key sound on, whose volume slider then takes changes; the pages
  // are built again by every save, so the drag is tried on the real one.
  SettingsWindowState volume_state() const {
    write_settings(R"({"key_sound": true})");
    SettingsWindowState state = make_state();
    open_settings_target(state, "appearance");
    EXPECT_EQ(current_page_id(state), "appearance");
    return state;
  }
  static settings_model::PageRow& volume_row(SettingsWindowState& state) {
    return state.page_models[state.current_page].rows.at(row_index(state, "key_sound_volume").value());
  }
  // A drag begun by a press on the track's centre.
  static HitItem press_track(SettingsWindowState& state) {
    const HitItem track = find_item(state, HitKind::SliderHit, "key_sound_volume").value();
    EXPECT_EQ(press_item_at(state, testing::centre_x(track.rect), testing::centre_y(track.rect)),
              (ItemPress{true, true}));
    return track;
  }
};

TEST_F(PointerTest, ADraggedSliderFollowsThePointerPastEitherEnd) {
  SettingsWindowState state = volume_state();
  const HitItem track = press_track(state);
  EXPECT_EQ(state.settings.key_sound_volume, 55);
  const float y = testing::centre_y(track.rect);
  EXPECT_EQ(on_pointer_move(state, true, track.rect.x - 200.0F, y), (PointerMove{true, true}));
  EXPECT_EQ(state.settings.key_sound_volume, 10);
  EXPECT_EQ(on_pointer_move(state, true, track.rect.right() + 200.0F, y), (PointerMove{true, true}));
  EXPECT_EQ(state.settings.key_sound_volume, 100);
  EXPECT_EQ(settings_file::read_settings_locked(settings_path()).key_sound_volume, 100) << "saved as it moves";
  EXPECT_EQ(on_pointer_move(state, true, track.rect.right() + 300.0F, y), (PointerMove{false, true}))
      << "the same value saves nothing";

  // A move without the button ends the drag; the cursor then follows what lies under it.
  EXPECT_EQ(on_pointer_move(state, false, track.rect.x - 200.0F, y).changed, false);
  EXPECT_FALSE(state.slider_drag.active);
  EXPECT_EQ(state.settings.key_sound_volume, 100);
}

TEST_F(PointerTest, InARightToLeftLayoutTheMinimumIsAtTheRight) {
  SettingsWindowState state = volume_state();
  // The interface language no file can hold; every save brings the file's back. The track as the
  // mirrored layout places it.
  const auto mirrored = [&] {
    state.settings.ui_language = UiLanguage::Ug;
    relayout(state);
    EXPECT_TRUE(state.layout.rtl);
    return find_item(state, HitKind::SliderHit, "key_sound_volume").value().rect;
  };
  const float y = testing::centre_y(press_track(state).rect);
  const Rect right_to_left = mirrored();
  EXPECT_TRUE(on_pointer_move(state, true, right_to_left.right() + 200.0F, y).changed);
  EXPECT_EQ(state.settings.key_sound_volume, 10);
  EXPECT_TRUE(on_pointer_move(state, true, mirrored().x - 200.0F, y).changed);
  EXPECT_EQ(state.settings.key_sound_volume, 100);
}

TEST_F(PointerTest, AFailingSaveEndsTheDragSoItIsNotTriedOnEveryMove) {
  SettingsWindowState state = volume_state();
  const HitItem track = press_track(state);
  write_settings("not a settings record");
  const float y = testing::centre_y(track.rect);
  EXPECT_EQ(on_pointer_move(state, true, track.rect.x - 50.0F, y).changed, true);
  EXPECT_TRUE(state.toast_text.starts_with(text(state, "msg.settings_save_failed"))) << state.toast_text;
  EXPECT_FALSE(state.slider_drag.active);
  EXPECT_EQ(state.settings.key_sound_volume, 55);
  state.toast_text.clear();
  EXPECT_FALSE(on_pointer_move(state, true, track.rect.right() + 50.0F, y).changed);
  EXPECT_TRUE(state.toast_text.empty());
}

TEST_F(PointerTest, ADragOverARowThatIsGoneOrDisabledChangesNothing) {
  SettingsWindowState state = volume_state();
  const HitItem track = press_track(state);
  const float y = testing::centre_y(track.rect);
  volume_row(state).enabled = false;
  EXPECT_EQ(on_pointer_move(state, true, track.rect.x - 50.0F, y), (PointerMove{false, true}));
  volume_row(state) = testing::row_of_kind("key_sound_volume", kinds::Toggle{});
  EXPECT_EQ(on_pointer_move(state, true, track.rect.x - 50.0F, y), (PointerMove{false, true}));
  state.slider_drag.row = 999;
  EXPECT_EQ(on_pointer_move(state, true, track.rect.x - 50.0F, y), (PointerMove{false, true}));
  EXPECT_TRUE(state.slider_drag.active) << "until the button is released";
  EXPECT_EQ(state.settings.key_sound_volume, 55);
}

TEST_F(PointerTest, TheHandOverEveryItemButTextFieldsAndDragHandles) {
  SettingsWindowState state = make_state();
  kinds::WordPack pack{.lang = "mvf", .pack_id = "news", .name = "News", .buttons = {{"Download", true, 2}}};
  kinds::ListItem list;
  list.buttons = {{"Edit", kAction, true}};
  settings_model::PageRow with_action = testing::row_of_kind("dyn.action", kinds::Note{});
  with_action.action = kAction;
  settings_model::PageRow movable = testing::row_of_kind("dyn.row", kinds::Note{});
  movable.reorder = true;
  use_pages(state,
            {testing::page_of("input", {testing::row_of_kind("ai_enabled", kinds::Toggle{}),
                                        testing::row_of_kind("theme", kinds::Segmented{{"a", "b"}}),
                                        testing::row_of_kind("zh_fuzzy_mask", kinds::MaskChecks{{"a"}}),
                                        testing::row_of_kind("key_sound_volume", kVolume),
                                        testing::row_of_kind("tr.mic", kinds::Button{kAction}),
                                        testing::row_of_kind("dyn.pack", pack),
                                        testing::row_of_kind("dyn.list", list),
                                        testing::row_of_kind("ux.txt.name", kinds::TextField{}),
                                        testing::row_of_kind("win_candidate_layout", kinds::Dropdown{{"a"}}),
                                        testing::row_of_kind("key.voice", kinds::Shortcut{}), with_action, movable}),
             testing::plain_page("about", "About")},
            "input");
  std::set<HitKind> seen;
  std::vector<HitItem> items = state.layout.items;
  items.insert(items.end(), state.layout.frame_items.begin(), state.layout.frame_items.end());
  for (const HitItem& item : items) {
    const float x = testing::centre_x(item.rect);
    const float y = testing::centre_y(item.rect);
    // Only an item that is the one found at its own centre tells its kind's cursor.
    const HitItem* top = settings_layout::hit_test(state.layout, x, y);
    if (top == nullptr || *top != item) continue;
    seen.insert(item.kind);
    const bool hand = item.kind != HitKind::FieldHit && item.kind != HitKind::GripHit;
    EXPECT_EQ(on_pointer_move(state, false, x, y), (PointerMove{false, hand})) << static_cast<int>(item.kind);
  }
  EXPECT_EQ(seen.size(), 13U) << "every kind of item was tried";
  const Rect& body = state.layout.body_rect;
  ASSERT_EQ(settings_layout::hit_test(state.layout, body.right() - 2.0F, body.bottom() - 2.0F), nullptr);
  EXPECT_EQ(on_pointer_move(state, false, body.right() - 2.0F, body.bottom() - 2.0F), (PointerMove{false, false}));
}

TEST_F(PointerTest, OnlyTheEnabledMicrophoneButtonIsAHold) {
  SettingsWindowState state = make_state();
  const auto press_mic = [&](std::string_view id, bool enabled) {
    use_page(state, testing::page_of("translate", {testing::row_of_kind(id, kinds::Button{kAction}, enabled)}));
    const HitItem button = find_item(state, HitKind::ButtonHit, id).value();
    return press_hold_to_talk(state, testing::centre_x(button.rect), testing::centre_y(button.rect));
  };
  EXPECT_TRUE(press_mic(kHoldToTalkRow, true));
  EXPECT_TRUE(state.press_and_hold.held);
  state.press_and_hold.held = false;
  EXPECT_FALSE(press_mic("tr.clear", true));
  EXPECT_FALSE(press_mic(kHoldToTalkRow, false));
  EXPECT_FALSE(state.press_and_hold.held);

  // The press goes on to the item's activation, which says why the button is disabled.
  const HitItem button = find_item(state, HitKind::ButtonHit, kHoldToTalkRow).value();
  EXPECT_EQ(press_item_at(state, testing::centre_x(button.rect), testing::centre_y(button.rect)),
            (ItemPress{true, false}));
  EXPECT_EQ(state.toast_text, text(state, "msg.offline_mode_on"));
}

TEST_F(PointerTest, ThePressOfATextFieldItemGoesToItsCreatedField) {
  SettingsWindowState state = make_state();
  use_page(state, testing::page_of("input", {testing::row_of_kind("ai_enabled", kinds::Toggle{}),
                                             testing::row_of_kind("ux.txt.name", kinds::TextField{})}));
  const HitItem field = find_item(state, HitKind::FieldHit, "ux.txt.name").value();
  const float x = testing::centre_x(field.rect);
  const float y = testing::centre_y(field.rect);
  EXPECT_EQ(text_field_under_point(state, x, y), std::nullopt) << "no field yet";
  state.text_fields.push_back(TextField{.created = false, .window = WindowHandle{41}, .row_id = "ux.txt.name", .row = 1});
  EXPECT_EQ(text_field_under_point(state, x, y), std::nullopt) << "not created yet";
  state.text_fields.push_back(TextField{.created = true, .window = WindowHandle{42}, .row_id = "ai_enabled", .row = 0});
  state.text_fields.push_back(TextField{.created = true, .window = WindowHandle{43}, .row_id = "ux.txt.name", .row = 1});
  EXPECT_EQ(text_field_under_point(state, x, y), WindowHandle{43});
  const HitItem toggle = find_item(state, HitKind::SwitchHit, "ai_enabled").value();
  EXPECT_EQ(text_field_under_point(state, testing::centre_x(toggle.rect), testing::centre_y(toggle.rect)),
            std::nullopt)
      << "only a text-field item";
}

class RememberForeground : public ::testing::Test {
 protected:
  void TearDown() override { set_foreign_foreground(std::nullopt); }
  SettingsWindowState state{testing::empty_fonts()};
};

TEST_F(RememberForeground, AnotherProgramsWindowIsRecordedAndNeverOurs) {
  testing::StandInWindow settings("RememberForegroundSettings", 0, 0, 100, 100);
  testing::StandInWindow other_own("RememberForegroundOwn", 0, 0, 100, 100);
  set_foreign_foreground(ForeignForeground{"editor.exe", 4242, 0x700, 0x701, {}, {}});
  const ForegroundTarget editor{WindowHandle{0x700}, WindowHandle{0x701}, 4242};
  remember_foreground(state, settings.handle(), get_foreground_window());
  EXPECT_EQ(state.previous_foreground, editor);

  remember_foreground(state, settings.handle(), settings.handle());
  EXPECT_EQ(state.previous_foreground, editor) << "the settings window itself leaves the record";
  remember_foreground(state, settings.handle(), std::nullopt);
  EXPECT_EQ(state.previous_foreground, editor);
  remember_foreground(state, settings.handle(), other_own.handle());
  EXPECT_EQ(state.previous_foreground, std::nullopt) << "a window of this program is no application to return to";
}

}  // namespace
}  // namespace tavn::settings_window
