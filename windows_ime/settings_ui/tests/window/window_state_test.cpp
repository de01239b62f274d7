// SPDX-License-Identifier: Apache-2.0
#include "window/window_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/theme_palette.h"
#include "platform/window_system/gdi_object_counts.h"
#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_fonts.h"
#include "settings_window_fixture.h"
#include "stand_in_window.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "window/settings_drop_target.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

using testing::apps_dark;
using testing::apps_light;
using testing::apps_unknown;
using testing::empty_fonts;

// Checks what a settings window's state starts out with, who owns its GDI objects and its drop
// registration, and how the cell that holds it hands it out. create_window_state runs on settings
// the test has written and a scripted light or dark mode for apps; the state's fields and the
// process-wide values it sets are then read back. The ownership tests count deletions while
// objects are replaced, moved, installed or discarded. The cell tests cover exclusive borrows,
// shared reads and the message that names both holders when they collide.
TEST(ScaleForDpi, IsTheDpiOver96NeverBelowOne) {
  // 72 / 96 would be 0.75 and 0 / 96 would be 0, yet both are held at 1; 120 / 96 gives 1.25.
  const std::pair<std::uint32_t, float> cases[] = {{0, 1.0F},   {72, 1.0F},   {96, 1.0F},
                                                   {120, 1.25F}, {144, 1.5F}, {192, 2.0F}};
  for (const auto& [dpi, scale] : cases) EXPECT_FLOAT_EQ(scale_for_dpi(dpi), scale) << dpi;
}

class CreateWindowState : public testing::StateSourcesTest {
 protected:
  // create_window_state sets the offline switch for the whole process, so it is turned off again
  // before the next test.
  void TearDown() override {
    set_offline_mode_switch(false);
    StateSourcesTest::TearDown();
  }
};

TEST_F(CreateWindowState, TakesItsScaleFromTheDpi) {
  for (const auto& [dpi, scale] : {std::pair{72U, 1.0F}, std::pair{96U, 1.0F}, std::pair{144U, 1.5F}}) {
    const SettingsWindowState state = create_window_state(dpi, std::nullopt, sources(apps_light));
    EXPECT_FLOAT_EQ(state.scale, scale) << dpi;
  }
}

TEST_F(CreateWindowState, ThePaletteIsDarkByTheThemeOrTheAppsMode) {
  struct Case {
    const char* theme;
    AppsTheme (*apps)();
    bool dark;
  };
  // Only the system theme asks for the apps' mode, and an unknown mode then counts as light. The
  // light and dark themes hold whatever the apps use.
  const Case cases[] = {
      {"system", apps_dark, true},     {"system", apps_light, false}, {"system", apps_unknown, false},
      {"light", apps_dark, false},     {"light", apps_unknown, false}, {"dark", apps_light, true},
      {"dark", apps_unknown, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + (c.apps == apps_dark ? ", apps dark" : c.apps == apps_light ? ", apps light"
                                                                                                      : ", apps unknown"));
    // The raw literal stops after the value's opening quote, so the theme, the closing quote and
    // the brace are joined on, giving for example {"theme": "dark"}.
    write_settings(std::string(R"({"theme": ")") + c.theme + "\"}");
    const SettingsWindowState state = create_window_state(96, std::nullopt, sources(c.apps));
    EXPECT_EQ(state.palette.theme.dark, c.dark);
    // The colours themselves follow the mode, not only the flag.
    EXPECT_EQ(state.palette, tool_window_palette(resolve_skin_palette(state.settings.skin, c.dark), state.settings.app_theme));
  }
  EXPECT_NE(tool_window_palette(resolve_skin_palette(Skin::Paper, true), AppTheme::Minimal).text,
            tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal).text)
      << "the table above could not tell the modes apart";
}

TEST_F(CreateWindowState, PublishesTheOfflineModeOfItsSettings) {
  for (const bool offline : {true, false, true}) {
    // Set to the opposite first, so a switch that already had the wanted value cannot pass for one
    // that the call has published.
    set_offline_mode_switch(!offline);
    write_settings(offline ? R"({"offline_mode": true})" : R"({"offline_mode": false})");
    const SettingsWindowState state = create_window_state(96, std::nullopt, sources(apps_light));
    EXPECT_EQ(state.settings.offline_mode, offline);
    EXPECT_EQ(offline_mode_switch(), offline);
  }
}

// A message made away from the window (a control reply, a job's text) is in the window's language.
TEST_F(CreateWindowState, ThePagesLanguageBecomesTheProcesssLanguage) {
  for (const auto& [text, language] : {std::pair{R"({"ui_language": "en"})", UiLanguage::En},
                                       std::pair{R"({"ui_language": "zh"})", UiLanguage::Zh}}) {
    // System is neither of the expected languages, so a match afterwards must come from the
    // settings just written. The value belongs to the process, which is why it is set back after
    // the loop.
    set_process_ui_language(UiLanguage::System);
    write_settings(text);
    (void)create_window_state(96, std::nullopt, sources(apps_light));
    EXPECT_EQ(process_ui_language(), language) << text;
  }
  set_process_ui_language(UiLanguage::System);
}

TEST_F(CreateWindowState, ReadsWhetherTheClientConfigurationOffersTheOfflineFeature) {
  const std::string base(kDefaultApiBaseUrl);
  // This has to come before the configuration is written below: without a file the feature is not
  // offered.
  EXPECT_FALSE(create_window_state(96, std::nullopt, sources(apps_light)).offline_feature) << "no file";
  write_client_config(testing::client_config_json(base, true, R"("windows_x64")"));
  const SettingsWindowState state = create_window_state(96, std::nullopt, sources(apps_light));
  EXPECT_TRUE(state.offline_feature);
  EXPECT_EQ(state.client_config_path, client_config_path());
}

// The fonts and brush a record made, counted by the GDI stand-in.
struct HeldObjects {
  // Read when the object is constructed, so where a HeldObjects is declared decides where counting
  // starts; deletions before that point are left out.
  GdiObjectCounts before = gdi_object_counts();
  std::uint64_t fonts_deleted() const { return gdi_object_counts().fonts_deleted - before.fonts_deleted; }
  std::uint64_t brushes_deleted() const { return gdi_object_counts().brushes_deleted - before.brushes_deleted; }
};

SettingsWindowState state_holding_a_font_and_a_brush() {
  SettingsWindowState state(empty_fonts());
  state.text_field_font = OwnedFont(create_font("Segoe UI", -14, 400, false));
  state.edit_background_brush = OwnedBrush(create_solid_brush(rgb(1, 2, 3)));
  // EXPECT and not ASSERT, because ASSERT returns without a value on failure and does not compile
  // in a function that returns one.
  EXPECT_TRUE(state.text_field_font.valid());
  EXPECT_TRUE(state.edit_background_brush.valid());
  return state;
}

TEST(InstallWindowState, ASecondRecordTearsTheFirstDown) {
  install_window_state(state_holding_a_font_and_a_brush());
  // Copies the raw handle, to ask after it once its owner is gone. The shared view is a temporary
  // that ends with this statement, so the cell is free again before the next install.
  const FontHandle font = window_state_cell().try_shared().value()->text_field_font.get();
  const HeldObjects held;
  install_window_state(SettingsWindowState(empty_fonts()));
  EXPECT_EQ(held.fonts_deleted(), 1U);
  EXPECT_EQ(held.brushes_deleted(), 1U);
  EXPECT_EQ(font_of(font), std::nullopt);
  ASSERT_TRUE(window_state_cell().present());
  EXPECT_FALSE(window_state_cell().try_shared().value()->text_field_font.valid());
  discard_window_state();
  EXPECT_EQ(held.fonts_deleted(), 1U) << "the second record held none";
  EXPECT_FALSE(window_state_cell().present());
}

TEST(InstallWindowState, DiscardingReleasesTheRecordsObjects) {
  install_window_state(state_holding_a_font_and_a_brush());
  const HeldObjects held;
  discard_window_state();
  EXPECT_EQ(held.fonts_deleted(), 1U);
  EXPECT_EQ(held.brushes_deleted(), 1U);
  EXPECT_FALSE(window_state_cell().present());
}

TEST(OwnedObjects, AReplacedHandleIsDeletedAndAMovedOneOnlyOnce) {
  const HeldObjects held;
  {
    OwnedFont font(create_font("Segoe UI", -14, 400, false));
    // Assigning over an owner deletes the font it held, the −14 one, and takes over the new one,
    // so exactly one deletion is counted.
    font = OwnedFont(create_font("Segoe UI", -18, 400, false));
    EXPECT_EQ(held.fonts_deleted(), 1U);
    // The move deletes nothing and empties the source. Of the two owners only moved still has the
    // −18 font, so the end of the block deletes it once.
    OwnedFont moved(std::move(font));
    EXPECT_FALSE(font.valid());
    OwnedBrush brush(create_solid_brush(rgb(4, 5, 6)));
    OwnedBrush other(std::move(brush));
    // Deletes the first brush, which other had taken over from brush. The second goes at the end
    // of the block, which makes two.
    other = OwnedBrush(create_solid_brush(rgb(7, 8, 9)));
    EXPECT_EQ(held.brushes_deleted(), 1U);
  }
  EXPECT_EQ(held.fonts_deleted(), 2U);
  EXPECT_EQ(held.brushes_deleted(), 2U);
}

TEST(DropTargetRecord, ADroppedRecordRevokesItsRegistrationAndLeavesOle) {
  testing::StandInWindow window("SettingsDropRecordTest", 0, 0, 50, 50);
  const int depth = ole_initialize_depth();
  // kSOk, and not kSFalse, means that this is the thread's first join. The record takes it over
  // and gives it back when it is dropped, so the test never calls ole_uninitialize itself.
  ASSERT_EQ(ole_initialize(), kSOk);
  SettingsDropTarget* target = SettingsDropTarget::create(window.handle());
  ASSERT_EQ(register_drag_drop(window.handle(), target), kSOk);
  (void)target->release();
  // Counted after the creator's reference is released, so the target lives by its registration
  // alone.
  const std::uint64_t live = SettingsDropTarget::live_targets();
  {
    SettingsWindowState state(empty_fonts());
    state.drop_registration.record(window.handle());
    // The registration has to travel with the moved state. If the local one still held it, its
    // destruction would leave OLE a second time and the depth below would not match.
    install_window_state(std::move(state));
    discard_window_state();
  }
  EXPECT_EQ(registered_drop_target(window.handle()), std::nullopt);
  EXPECT_EQ(ole_initialize_depth(), depth);
  EXPECT_EQ(SettingsDropTarget::live_targets(), live - 1) << "the last reference went with the revoke";

  // A record whose registration was taken leaves it to the taker.
  DropTargetRecord taken;
  taken.record(window.handle());
  // The first take hands over the window and empties the record, so a second take finds nothing.
  EXPECT_EQ(taken.take(), window.handle());
  EXPECT_EQ(taken.take(), std::nullopt);
  EXPECT_FALSE(taken.registered());
}

TEST(WindowStateCell, HoldsExcludeEachOtherAsTheirKindsSay) {
  struct Case {
    const char* what;
    int borrows;  // exclusive holds out (0 or 1)
    int readers;
    bool may_borrow;
    bool may_read;
  };
  // The rules are those of a reader-writer lock: one borrow shuts out everybody, while readers
  // admit more readers but no borrow.
  const Case cases[] = {
      {"free", 0, 0, true, true},
      {"borrowed", 1, 0, false, false},
      {"one reader", 0, 1, false, true},
      {"two readers", 0, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowStateCell cell;
    std::vector<StateBorrow> borrows;
    std::vector<SharedStateView> readers;
    // The vectors keep the holds alive through the checks and let clear() end them all at once.
    for (int i = 0; i < c.borrows; ++i) borrows.push_back(cell.borrow("holder"));
    for (int i = 0; i < c.readers; ++i) readers.push_back(cell.try_shared().value());
    EXPECT_EQ(cell.held(), c.borrows + c.readers > 0);
    // A hold won here is a temporary and ends with the statement. In the free row it would
    // otherwise still be out when try_shared is asked, and that would fail.
    EXPECT_EQ(cell.try_borrow().has_value(), c.may_borrow);
    EXPECT_EQ(cell.try_shared().has_value(), c.may_read);
    borrows.clear();
    readers.clear();
    EXPECT_FALSE(cell.held()) << "every hold gives the cell back";
    EXPECT_TRUE(cell.try_borrow().has_value());
  }
}

TEST(WindowStateCell, ABorrowSeesTheInstalledRecordAndAnEmptyCellAnswersNull) {
  WindowStateCell cell;
  // Borrowing an empty cell is allowed and gives a borrow that converts to false. It is a
  // temporary, so it is over before the installer borrows.
  EXPECT_FALSE(static_cast<bool>(cell.borrow("empty")));
  {
    StateBorrow borrow = cell.borrow("installer");
    borrow.slot().emplace(empty_fonts());
    borrow->toast_text = "kept";
  }
  EXPECT_TRUE(cell.present());
  EXPECT_EQ(cell.try_shared().value()->toast_text, "kept");
}

TEST(WindowStateCell, TheConflictTextNamesBothHolders) {
  // The newcomer comes first and the present holder second; swapping them would send a maintainer
  // to the wrong handler.
  EXPECT_EQ(borrow_conflict_text("WM_SIZE", "render_frame"),
            "settings window state borrowed by WM_SIZE while render_frame holds it");
}

TEST(WindowStateCellDeathTest, BorrowingAHeldCellStopsTheProgramNamingBoth) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        WindowStateCell cell;
        StateBorrow first = cell.borrow("first handler");
        StateBorrow second = cell.borrow("second handler");
      },
      "settings window state borrowed by second handler while first handler holds it");
  // A reader gives no name when it takes its view, so the message can say only that a reader holds
  // the cell.
  EXPECT_DEATH(
      {
        WindowStateCell cell;
        std::optional<SharedStateView> reader = cell.try_shared();
        StateBorrow writer = cell.borrow("writer");
      },
      "settings window state borrowed by writer while a reader holds it");
}

}  // namespace
}  // namespace tavn::settings_window
