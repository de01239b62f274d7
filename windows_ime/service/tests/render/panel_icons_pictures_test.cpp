// SPDX-License-Identifier: Apache-2.0
// The panels' nine icons, each at scale 1 and 1.5 side by side on the light tool-window surface,
// compared pixel for pixel with its recorded golden (TAVN_UPDATE_GOLDENS=1 records them anew; a
// picture that differs is written to the test output, to be looked at).
#include <gtest/gtest.h>

#include <string>

#include "golden_pictures.h"
#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"

namespace tavn {
namespace {

constexpr std::uint32_t kCell = 32;

struct Icon {
  PanelIcon icon;
  const char* name;
};

constexpr Icon kIcons[] = {
    {PanelIcon::Cross, "cross"},   {PanelIcon::Plus, "plus"},       {PanelIcon::Gear, "gear"},
    {PanelIcon::Pin, "pin"},       {PanelIcon::PinMark, "pin-mark"}, {PanelIcon::Unpin, "unpin"},
    {PanelIcon::Pencil, "pencil"}, {PanelIcon::Delete, "delete"},   {PanelIcon::Devices, "devices"},
};

TEST(PanelIconGoldens, EachIconAtBothScalesPaintsItsRecordedPicture) {
  const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper);
  const testdata::GoldenPictures goldens("panel_icons");
  for (const Icon& icon : kIcons) {
    SCOPED_TRACE(icon.name);
    Pixmap picture = *Pixmap::create(2 * kCell, kCell);
    fill_rect(picture, Rect{0, 0, 2.0F * kCell, kCell}, Paint{colors.surface});
    const float middle = kCell / 2.0F;
    draw_panel_icon(picture, icon.icon, middle, middle, 1.0F, colors.text, colors.surface);
    draw_panel_icon(picture, icon.icon, kCell + middle, middle, 1.5F, colors.text, colors.surface);
    const auto encoded = encode_png(picture);
    ASSERT_TRUE(encoded);
    goldens.expect_same(std::string(icon.name) + ".png", picture, *encoded);
  }
}

}  // namespace
}  // namespace tavn
