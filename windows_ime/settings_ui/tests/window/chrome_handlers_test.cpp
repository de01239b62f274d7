// SPDX-License-Identifier: Apache-2.0
#include "window/chrome_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/pixmap.h"
#include "platform/window_system/gdi_object_counts.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_fonts.h"
#include "settings_window_fixture.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

// A colour as GDI takes it: each channel rounded to the nearest byte.
std::uint32_t expected_colorref(const Color& c) {
  // Clamps first, then rounds: 0.5 gives 127.5 and so 128, while 1.2 is cut to 1 and gives 255.
  // Without the clamp a value above 1 would wrap around in the byte.
  const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0F), 1.0F) * 255.0F)); };
  return rgb(byte(c.r), byte(c.g), byte(c.b));
}

// Sends real messages to a created window and reads the effects from the state, the message queue
// and the GDI object counts.
class ChromeHandlers : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    // Shown, so that an invalidated client area asks for WM_PAINT.
    (void)show_window(window_, kSwShowNormal);
  }
};

// WM_CTLCOLOREDIT is answered in two ways at once: the background brush is the return value, and
// the text colour is set on the device context that came with the message.
TEST_F(ChromeHandlers, EditColoursAreTheHoveredFillAndTheTextColour) {
  const DeviceContext dc = get_dc(window_);
  const auto calls = default_procedure_calls(window_, kWmCtlColorEdit);
  const std::intptr_t brush = send_message(window_, kWmCtlColorEdit, dc.value, 0);
  const ToolWindowColors palette = with_state([](SettingsWindowState& s) { return s.palette; });
  ASSERT_NE(brush, 0);
  EXPECT_EQ(solid_brush_colour(brush), expected_colorref(palette.hovered));
  EXPECT_EQ(text_color(dc), expected_colorref(palette.text));
  EXPECT_EQ(default_procedure_calls(window_, kWmCtlColorEdit), calls) << "answered by the window itself";

  // Every answer makes the brush anew; the one before is deleted, not leaked.
  const std::uint64_t deleted = gdi_object_counts().brushes_deleted;
  const std::intptr_t again = send_message(window_, kWmCtlColorEdit, dc.value, 0);
  EXPECT_EQ(gdi_object_counts().brushes_deleted, deleted + 1);
  // The handle of the first answer no longer names a brush, so a caller must not keep it beyond
  // the next answer.
  EXPECT_EQ(solid_brush_colour(brush), std::nullopt);
  EXPECT_EQ(solid_brush_colour(again), expected_colorref(palette.hovered));
  release_dc(window_, dc);
}

// The state can be borrowed once at a time, and a message may arrive while a handler still holds
// it. edit_colors then gives no value instead of waiting or failing, and the message goes on to
// the default procedure.
TEST_F(ChromeHandlers, EditColoursWhileTheStateIsHeldFallToTheDefaultProcedure) {
  const DeviceContext dc = get_dc(window_);
  const auto calls = default_procedure_calls(window_, kWmCtlColorEdit);
  {
    StateBorrow held = window_state_cell().borrow("a handler that dispatched messages");
    EXPECT_EQ(edit_colors(dc), std::nullopt);
    EXPECT_EQ(send_message(window_, kWmCtlColorEdit, dc.value, 0), 0);
  }
  // One more call, not two: the direct call of edit_colors above does not go through the window
  // procedure.
  EXPECT_EQ(default_procedure_calls(window_, kWmCtlColorEdit), calls + 1);
  release_dc(window_, dc);
}

// A tip shown by keyboard focus has nothing to do with the pointer and has to survive its leaving.
// Item 3 in pointer mode becomes the empty ShownTip, while in keyboard mode it stays as it was.
TEST_F(ChromeHandlers, ThePointerLeavingClearsOnlyATipThePointerShowed) {
  struct Case {
    TipMode mode;
    bool cleared;
  };
  for (const Case c : {Case{TipMode::keyboard, false}, Case{TipMode::pointer, true}, Case{TipMode::none, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const ShownTip shown{3, c.mode};
    // The tip is set directly and the window then validated, so a WM_PAINT found after the message
    // was caused by the leave and not by an earlier change.
    with_state([&](SettingsWindowState& s) { s.shown_tip = shown; });
    (void)validate_rect(window_);
    EXPECT_EQ(send_message(window_, kWmMouseLeave, 0, 0), 0);
    EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.shown_tip; }), c.cleared ? ShownTip{} : shown);
    // A cleared tip repaints the window; a kept one leaves it alone.
    const auto queued = testing::take_queued_messages();
    const bool painted = std::ranges::any_of(queued, [](const WindowMessage& m) { return m.message == kWmPaint; });
    EXPECT_EQ(painted, c.cleared);
  }
}

// The window rereads the configuration file when told to, and rebuilds its pages only if the
// answer differs from the one it keeps.
TEST_F(ChromeHandlers, ARewrittenClientConfigurationFlipsTheOfflineFeatureOnlyWhenItChanged) {
  const std::string base(kDefaultApiBaseUrl);
  struct Step {
    const char* what;
    std::optional<std::string> file;  // none: removed
    bool offered;
    bool refreshed;
  };
  // The steps build on each other, so their order matters. "Offered again" has a different file
  // but the same answer, hence no repaint; the last file does offer the feature, but for another
  // base address, so it stays off and again nothing is repainted.
  const Step steps[] = {
      {"still missing", std::nullopt, false, false},
      {"offered", testing::client_config_json(base, true, R"("windows_x64")"), true, true},
      {"offered again", testing::client_config_json(base, true, R"("linux_x64", "windows_x64")"), true, false},
      {"switched off", testing::client_config_json(base, false, R"("windows_x64")"), false, true},
      {"off for another base", testing::client_config_json("https://other.invalid", true, R"("windows_x64")"), false,
       false},
  };
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.offline_feature; }));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.file) {
      write_client_config(*step.file);
    } else {
      // Removing a file that is not there is no error, so the first step may run without one.
      std::filesystem::remove(client_config_path());
    }
    (void)testing::take_queued_messages();
    EXPECT_EQ(send_message(window_, kClientConfigMessage, 0, 0), 0);
    EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.offline_feature; }), step.offered);
    // Without a package status the offer alone decides whether the offline page is listed.
    EXPECT_EQ(with_state([](SettingsWindowState& s) {
                return std::ranges::find(s.page_models, std::string_view("offline_ai"),
                                         &settings_model::SettingsPage::id) != s.page_models.end();
              }),
              step.offered);
    const auto queued = testing::take_queued_messages();
    // The queue was emptied just before the message, so a paint found here belongs to this step.
    const bool painted = std::ranges::any_of(queued, [](const WindowMessage& m) { return m.message == kWmPaint; });
    EXPECT_EQ(painted, step.refreshed);
  }
}

// A change of DPI makes everything measured in pixels stale: the font, the frame pixmap and the
// layout. The test plants a font and a small pixmap first, so that their replacement and removal
// can be seen.
TEST_F(ChromeHandlers, ADpiChangeRescalesDropsTheCachesAndTakesTheSuggestedRectangle) {
  with_state([](SettingsWindowState& s) {
    s.text_field_font = OwnedFont(create_font("Segoe UI", -14, 400, false));
    s.frame_pixmap = Pixmap::create(8, 8);
  });
  const float caption_width = with_state([](SettingsWindowState& s) { return s.layout.caption_buttons[2].width; });
  const std::uint64_t fonts_deleted = gdi_object_counts().fonts_deleted;
  WindowRect suggested{200, 150, 1724, 1242};
  // The new DPI is in both halves of wparam, one for each axis, and lparam points to the suggested
  // rectangle. 144 over the standard 96 gives the scale 1.5.
  EXPECT_EQ(send_message(window_, kWmDpiChanged, 144U | (144U << 16), reinterpret_cast<std::intptr_t>(&suggested)), 0);

  with_state([&](SettingsWindowState& s) {
    EXPECT_FLOAT_EQ(s.scale, 1.5F);
    // The old font went; the text fields made their font again at the new size.
    EXPECT_EQ(font_of(s.text_field_font.get()).value_or(FontDescription{}).height, -20);
    EXPECT_FALSE(s.frame_pixmap.has_value());
    // The width was read at scale 1 before the message, so exactly one and a half times as much
    // shows that the layout was computed from the base size.
    EXPECT_FLOAT_EQ(s.layout.caption_buttons[2].width, caption_width * 1.5F) << "laid out again at the new scale";
  });
  // Exactly one deletion: the planted font is freed once, and the one made in its place is still
  // alive.
  EXPECT_EQ(gdi_object_counts().fonts_deleted, fonts_deleted + 1);
  EXPECT_EQ(get_window_rect(window_), suggested);

  // Without a suggested rectangle the window stays where it is.
  EXPECT_EQ(send_message(window_, kWmDpiChanged, 96U | (96U << 16), 0), 0);
  EXPECT_EQ(get_window_rect(window_), suggested);
  // 96 over 96 is 1 again, so the new scale is taken even when no rectangle comes with it.
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scale; }), 1.0F);
}

// The command is posted as WM_SYSCOMMAND and not carried out on the spot, which is why the test
// finds it in the queue.
TEST_F(ChromeHandlers, CaptionCommandsPostTheButtonsSystemCommand) {
  struct Case {
    CaptionButton button;
    bool zoomed;
    std::optional<std::uintptr_t> command;
  };
  const Case cases[] = {
      {CaptionButton::minimize, false, kScMinimize}, {CaptionButton::maximize, false, kScMaximize},
      {CaptionButton::maximize, true, kScRestore},   {CaptionButton::close, false, kScClose},
      {CaptionButton::none, false, std::nullopt},
  };
  // The window is really maximized or restored for each case, because caption_command is given
  // just the button and has to learn from the window whether maximize means restore. The queue is
  // emptied afterwards, so that messages from showing the window are not mistaken for the command.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    (void)show_window(window_, c.zoomed ? kSwMaximize : kSwShowNormal);
    (void)testing::take_queued_messages();
    caption_command(window_, c.button);
    std::optional<std::uintptr_t> posted;
    for (const WindowMessage& m : testing::take_queued_messages()) {
      if (m.message == kWmSysCommand) posted = m.wparam;
    }
    // For no button nothing is posted, and the optional stays empty.
    EXPECT_EQ(posted, c.command);
  }
}

}  // namespace
}  // namespace tavn::settings_window
