// SPDX-License-Identifier: Apache-2.0
// Where a frame shows the keyboard focus: around the native text field that has the Win32 focus
// (the login code's across its send button), else the focus ring around the focused item while
// the ring is shown; the tip icon of a focused tip entry highlighted; nothing while a confirmation
// dialog is open. The pictures of both outlines at 96 and 144 DPI, light and dark, go into the
// build tree's settings-pages folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "../layout/text_test_fonts.h"
#include "../paint/paint_probes.h"
#include "focus_test_support.h"
#include "gfx/png.h"
#include "layout/dip.h"
#include "model/sheets.h"
#include "paint/paint_colors.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "stand_in_window.h"
#include "window/focus_outlines.h"
#include "window/render_frame.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitKind;
using settings_layout::px;
using settings_layout::Rect;
using testing::created_field;
using testing::FocusStateTest;

constexpr WindowHandle kPhoneField{0x2001};
constexpr WindowHandle kCodeField{0x2002};

Rect item_rect(const settings_layout::PageLayout& layout, std::uint64_t row, HitKind kind) {
  for (const auto& item : layout.items) {
    if (item.row == row && item.kind == kind && item.sub == 0) return item.rect;
  }
  ADD_FAILURE() << "no item of kind " << static_cast<int>(kind) << " in row " << row;
  return {};
}

// The sign-in sheet over the about page: the phone field (row 0) and the code field with its send
// button (row 1).
void open_login_sheet(SettingsWindowState& state) {
  refresh_page(state);
  OpenSheet sheet;
  sheet.saved_pages = state.page_models;
  sheet.saved_page = testing::page_position(state.page_models, "about");
  state.current_page = sheet.saved_page;
  relayout(state);
  sheet.saved_values = current_row_values(state);
  state.active_sheet = std::move(sheet);
  const auto login = settings_model::build_sheet_model(state_ui_tables(state), state.page_data,
                                                       settings_model::SheetKind::Login,
                                                       std::chrono::steady_clock::now());
  ASSERT_TRUE(login.has_value());
  state.page_models = {*login};
  state.current_page = 0;
  state.text_fields = {created_field("ux.txt.login_phone", 0, kPhoneField),
                       created_field("ux.txt.login_code", 1, kCodeField)};
  relayout(state);
}

class FrameFocusOfASheet : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    open_login_sheet(state_);
    ASSERT_EQ(state_.page_models[0].rows[1].id, kLoginCodeRow);
  }
};

TEST_F(FrameFocusOfASheet, TheFocusedFieldsOutlineIsItsItemAndTheLoginCodesSpansItsButton) {
  for (const float scale : {1.0F, 1.5F, 2.0F}) {
    SCOPED_TRACE(scale);
    state_.scale = scale;
    relayout(state_);
    const FrameFocus phone = frame_focus(state_, kPhoneField);
    ASSERT_TRUE(phone.field_outline.has_value());
    EXPECT_EQ(phone.field_outline->box, item_rect(state_.layout, 0, HitKind::FieldHit));
    EXPECT_EQ(phone.field_outline->radius, px(8, scale));
    // s(1.5): 2 pixels at 96 and 144 DPI, 3 at 192, as every length of the frame is rounded.
    EXPECT_EQ(phone.field_outline->width, px(1.5F, scale));

    const FrameFocus code = frame_focus(state_, kCodeField);
    ASSERT_TRUE(code.field_outline.has_value());
    const Rect field = item_rect(state_.layout, 1, HitKind::FieldHit);
    const Rect button = item_rect(state_.layout, 1, HitKind::SideButtonHit);
    ASSERT_LT(field.right(), button.right()) << "the send button follows the field";
    EXPECT_EQ(code.field_outline->box, (Rect{field.x, field.y, button.right() - field.x, field.height}));
  }
  EXPECT_EQ(px(1.5F, 1.0F), 2.0F);
}

TEST_F(FrameFocusOfASheet, AFocusedFieldTakesTheRingsPlace) {
  state_.focus_ring_visible = true;
  state_.focused_item_id = "sheet.close";
  ASSERT_TRUE(target("sheet.close").has_value());
  EXPECT_EQ(frame_focus(state_, kPhoneField).ring_target, std::nullopt);
  const FrameFocus unfocused = frame_focus(state_, std::nullopt);
  EXPECT_EQ(unfocused.field_outline, std::nullopt);
  EXPECT_EQ(unfocused.ring_target, target("sheet.close")->rect);
  EXPECT_EQ(frame_focus(state_, WindowHandle{0x2FFF}).ring_target, target("sheet.close")->rect)
      << "a window that is no field of the page";
}

class FrameFocusRing : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    settings_model::SettingsPage page;
    page.id = "form";
    page.title = "Form";
    settings_model::PageRow tipped;
    tipped.id = "key_sound";
    tipped.kind = kinds::Toggle{};
    tipped.label = "Key sound";
    tipped.tip = "A tip";
    settings_model::PageRow field;
    field.id = "ux.txt.device_name";
    field.kind = kinds::TextField{};
    field.label = "Name";
    page.rows = {tipped, field};
    state_.text_fields = {created_field("ux.txt.device_name", 1, kPhoneField)};
    show_pages({std::move(page)}, 0);
  }
};

TEST_F(FrameFocusRing, GoesAroundTheFocusedItemOnlyWhileShownAndNeverAroundATipOrAField) {
  struct Case {
    const char* what;
    bool visible;
    std::optional<std::string> focused;
    bool ring;
    std::optional<std::uint64_t> tip_row;
  };
  const Case cases[] = {
      {"the switch, the ring shown", true, "key_sound", true, std::nullopt},
      {"the switch, the ring not shown", false, "key_sound", false, std::nullopt},
      {"no focused item", true, std::nullopt, false, std::nullopt},
      {"a focus that names nothing", true, "gone", false, std::nullopt},
      {"the tip: highlighted instead", true, "tip.key_sound", false, 0},
      {"the tip without the ring: highlighted all the same", false, "tip.key_sound", false, 0},
      {"a field without the Win32 focus", true, "ux.txt.device_name", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.focus_ring_visible = c.visible;
    state_.focused_item_id = c.focused;
    const FrameFocus focus = frame_focus(state_, std::nullopt);
    EXPECT_EQ(focus.ring_target.has_value(), c.ring);
    if (c.ring) EXPECT_EQ(focus.ring_target, target(*c.focused)->rect);
    EXPECT_EQ(focus.focused_tip_row, c.tip_row);
    EXPECT_EQ(focus.field_outline, std::nullopt);
  }
}

// The pixel on the middle of a stroke's left side, where its colour is unmixed when it is wide
// enough.
Rgba8 stroke_pixel(const Pixmap& frame, const FocusRingOutline& outline) {
  const auto x = static_cast<std::uint32_t>(outline.box.x + outline.width / 2.0F);
  const auto y = static_cast<std::uint32_t>(outline.box.y + outline.box.height / 2.0F);
  return frame.pixel(x, y);
}

Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

TEST_F(FrameFocusRing, IsPaintedInTheAccentAndNotUnderAConfirmationDialog) {
  state_.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  state_.focus_ring_visible = true;
  state_.focused_item_id = "key_sound";
  const FrameFocus focus = frame_focus(state_, std::nullopt);
  ASSERT_TRUE(focus.ring_target.has_value());
  const FocusRingOutline ring = focus_ring_outline({}, *focus.ring_target, state_.scale);
  Pixmap frame = Pixmap::create(1000, 720).value();
  paint_frame_focus(frame, state_, focus);
  EXPECT_EQ(stroke_pixel(frame, ring), opaque(settings_paint::accent(state_.palette)));

  Pixmap under_dialog = Pixmap::create(1000, 720).value();
  state_.confirm_dialog = ConfirmDialog{};
  paint_frame_focus(under_dialog, state_, focus);
  EXPECT_EQ(stroke_pixel(under_dialog, ring), (Rgba8{0, 0, 0, 0}));
  const FrameFocus field_focus{.field_outline = FocusRingOutline{{100, 100, 200, 30}, 8, 2}};
  paint_frame_focus(under_dialog, state_, field_focus);
  EXPECT_EQ(stroke_pixel(under_dialog, *field_focus.field_outline), (Rgba8{0, 0, 0, 0}));
  state_.confirm_dialog.reset();
  paint_frame_focus(under_dialog, state_, field_focus);
  EXPECT_EQ(stroke_pixel(under_dialog, *field_focus.field_outline), opaque(settings_paint::accent(state_.palette)));
}

TEST_F(FrameFocusRing, AFocusedTipIsHighlightedAsAShownOne) {
  // A bar stands outside the cards, so the halo shows against the window's background.
  settings_model::SettingsPage page;
  page.id = "bar";
  page.title = "Bar";
  settings_model::PageRow bar;
  bar.id = "phrase.actions";
  bar.label = "Actions";
  bar.tip = "A tip";
  bar.kind = kinds::ButtonBar{
      {settings_model::RowButton{"Import", settings_model::RowAction(settings_model::RowActionKind::ImportPhrases)}}};
  page.rows = {bar};
  show_pages({std::move(page)}, 0);
  state_.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  ASSERT_TRUE(target("tip.phrase.actions").has_value());
  state_.focused_item_id = "phrase.actions.0";
  const std::vector<std::uint8_t> plain = render_frame(state_)->bytes;
  state_.focused_item_id = "tip.phrase.actions";
  const std::vector<std::uint8_t> focused = render_frame(state_)->bytes;
  EXPECT_NE(focused, plain);
  state_.focused_item_id.reset();
  state_.shown_tip = ShownTip{0, TipMode::keyboard};
  EXPECT_EQ(render_frame(state_)->bytes, focused) << "the same halo as a shown tip";
}

// Pictures over Debian's fonts, in a real window whose EDIT child can hold the Win32 focus.
class FocusPictures : public testing::StateSourcesTest {
 protected:
  static FontStore fonts() {
    static settings_layout::testing_fonts::DebianFontStore store;
    return store.folders.store(store.log);
  }
  static void prepare(SettingsWindowState& state, std::uint32_t dpi, bool dark) {
    state.scale = static_cast<float>(dpi) / 96.0F;
    state.client_width = static_cast<std::uint32_t>(std::round(1000.0F * state.scale));
    state.client_height = static_cast<std::uint32_t>(std::round(720.0F * state.scale));
    state.settings.ui_language = UiLanguage::En;
    state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal);
  }
  static std::string suffix(std::uint32_t dpi, bool dark) {
    return "_" + std::to_string(dpi) + (dark ? "_dark" : "_light") + ".png";
  }
};

TEST_F(FocusPictures, TheRingOnASwitch) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const bool dark : {false, true}) {
      SettingsWindowState state(fonts());
      prepare(state, dpi, dark);
      refresh_page(state);
      state.current_page = testing::page_position(state.page_models, "input");
      relayout(state);
      // The page's first switch.
      std::optional<FocusTarget> focused;
      for (const FocusTarget& t : focus_targets(state)) {
        if (t.item && t.item->kind == HitKind::SwitchHit) {
          focused = t;
          break;
        }
      }
      ASSERT_TRUE(focused.has_value());
      state.focused_item_id = focused->id;
      state.focus_ring_visible = true;
      (void)scroll_into_view(state, focused->rect);
      const FrameFocus focus = frame_focus(state, std::nullopt);
      ASSERT_TRUE(focus.ring_target.has_value());
      ASSERT_TRUE(render_frame(state).has_value());
      const FocusRingOutline ring = focus_ring_outline({}, *focus.ring_target, state.scale);
      EXPECT_EQ(stroke_pixel(*state.frame_pixmap, ring), opaque(settings_paint::accent(state.palette)));
      testdata::write_picture(*state.frame_pixmap, "focus_ring_switch" + suffix(dpi, dark));
    }
  }
}

TEST_F(FocusPictures, TheOutlineOfTheFocusedLoginCodeField) {
  testing::StandInWindow main("FocusPicturesMain", 0, 0, 1000, 720);
  register_system_controls();
  CreateWindowParams params;
  params.class_name = std::string(kEditClass);
  params.style = kWsChild | kWsVisible;
  params.width = 100;
  params.height = 20;
  params.parent = main.handle();
  const std::optional<WindowHandle> edit = create_window_ex(params);
  ASSERT_TRUE(edit.has_value());
  ASSERT_TRUE(set_focus(*edit).has_value() || get_focus() == *edit);
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const bool dark : {false, true}) {
      SettingsWindowState state(fonts());
      prepare(state, dpi, dark);
      open_login_sheet(state);
      state.text_fields[1].window = *edit;
      const FrameFocus focus = frame_focus(state, get_focus());
      ASSERT_TRUE(focus.field_outline.has_value());
      ASSERT_TRUE(render_frame(state).has_value());
      EXPECT_EQ(stroke_pixel(*state.frame_pixmap, *focus.field_outline), opaque(settings_paint::accent(state.palette)));
      testdata::write_picture(*state.frame_pixmap, "focus_field_login_code" + suffix(dpi, dark));
    }
  }
  (void)destroy_window(*edit);
}

}  // namespace
}  // namespace tavn::settings_window
