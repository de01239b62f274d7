// SPDX-License-Identifier: Apache-2.0
// The panels' nine icons measured in the picture: each one's ink bounds follow from its geometry
// and stroke, and probes tell outlines from fills and the delete icon's cut from its disc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "pixel_near.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::kBlack;
using testdata::kBlue;

constexpr float kS = 4.0F;  // large enough that a quarter unit is a whole pixel
constexpr float kCentre = 64.0F;

Pixmap icon_picture(PanelIcon icon) {
  Pixmap picture = *Pixmap::create(128, 128);
  draw_panel_icon(picture, icon, kCentre, kCentre, kS, kBlack, kBlue);
  return picture;
}

// In units of s from the centre: the geometry's extremes, pushed out by half the stroke width
// (round caps and joins reach that far past every end and corner).
struct Extent {
  float left, top, right, bottom;
};

struct IconCase {
  PanelIcon icon;
  std::string_view name;
  Extent extent;
};

constexpr float kPinUnit = 14.0F / 16.0F;
constexpr float kMarkUnit = 9.0F / 16.0F;

const IconCase kIcons[] = {
    {PanelIcon::Cross, "cross", {-5.25F, -5.25F, 5.25F, 5.25F}},
    {PanelIcon::Plus, "plus", {-5.25F, -5.25F, 5.25F, 5.25F}},
    // The teeth's tips, at ±0.17 radians on radius 6, make flat ends.
    {PanelIcon::Gear, "gear",
     {-6.0F * std::cos(0.17F) - 0.6F, -6.0F * std::cos(0.17F) - 0.6F, 6.0F * std::cos(0.17F) + 0.6F,
      6.0F * std::cos(0.17F) + 0.6F}},
    {PanelIcon::Pin, "pin",
     {-4.5F * kPinUnit - 0.7F, -6.5F * kPinUnit - 0.7F, 4.5F * kPinUnit + 0.7F, 7.0F * kPinUnit + 0.7F}},
    // A filled head, and a needle stroked 1.6 units wide.
    {PanelIcon::PinMark, "pin mark", {-4.5F * kMarkUnit, -6.5F * kMarkUnit, 4.5F * kMarkUnit, 7.8F * kMarkUnit}},
    {PanelIcon::Unpin, "unpin",
     {-6.5F * kPinUnit - 0.7F, -6.5F * kPinUnit - 0.7F, 6.5F * kPinUnit + 0.7F, 7.0F * kPinUnit + 0.7F}},
    {PanelIcon::Pencil, "pencil",
     {-6.0F * kPinUnit - 0.7F, -5.5F * kPinUnit - 0.7F, 5.5F * kPinUnit + 0.7F, 6.0F * kPinUnit + 0.7F}},
    {PanelIcon::Delete, "delete", {-7.0F, -7.0F, 7.0F, 7.0F}},
    {PanelIcon::Devices, "devices", {-6.9F, -3.4F, 6.0F, 3.2F}},
};

TEST(PanelIcons, EachIconInksExactlyTheExtentOfItsGeometry) {
  for (const IconCase& c : kIcons) {
    SCOPED_TRACE(c.name);
    const auto ink = ink_bounds(icon_picture(c.icon), [](Rgba8 p) { return p.a > 0; });
    ASSERT_TRUE(ink);
    // Pixels touched at all; a sliver of coverage may round to nothing, hence one pixel of slack.
    EXPECT_NEAR(ink->left, std::floor(kCentre + c.extent.left * kS), 1.0);
    EXPECT_NEAR(ink->top, std::floor(kCentre + c.extent.top * kS), 1.0);
    EXPECT_NEAR(ink->right, std::ceil(kCentre + c.extent.right * kS), 1.0);
    EXPECT_NEAR(ink->bottom, std::ceil(kCentre + c.extent.bottom * kS), 1.0);
  }
}

enum class Shows { Nothing, Colour, Second };

struct Probe {
  PanelIcon icon;
  std::string_view what;
  float a, b;  // in units of s from the centre: the probed pixel's top-left corner
  Shows shows;
};

TEST(PanelIcons, ProbesTellStrokesFromFillsAndTheCutFromTheDisc) {
  const Probe probes[] = {
      {PanelIcon::Cross, "where the lines cross", 0, 0, Shows::Colour},
      {PanelIcon::Cross, "between two arms", 2.5F, 0, Shows::Nothing},
      {PanelIcon::Plus, "where the lines cross", 0, 0, Shows::Colour},
      {PanelIcon::Plus, "between two arms", 2.5F, 2.5F, Shows::Nothing},
      {PanelIcon::Gear, "the hub's hole", 0, 0, Shows::Nothing},
      {PanelIcon::Gear, "the hub", 2, 0, Shows::Colour},
      {PanelIcon::Gear, "between hub and rim", 3.3F, 0, Shows::Nothing},
      {PanelIcon::Gear, "a tooth's tip", 6, 0, Shows::Colour},
      {PanelIcon::Gear, "beside the tip, which narrows outwards", 6, 1.9F, Shows::Nothing},
      {PanelIcon::Pin, "inside the outlined head", 0, -1.125F, Shows::Nothing},
      {PanelIcon::Pin, "the needle", 0, 5, Shows::Colour},
      {PanelIcon::Pin, "below right of the head", 3, 3, Shows::Nothing},
      {PanelIcon::PinMark, "inside the filled head", 0, -1.125F, Shows::Colour},
      {PanelIcon::PinMark, "the needle", 0, 3.5F, Shows::Colour},
      {PanelIcon::Unpin, "inside the outlined head", 0, -1.75F, Shows::Nothing},
      {PanelIcon::Unpin, "the slash", 3, 3, Shows::Colour},
      {PanelIcon::Pencil, "inside the outline", 0, 0, Shows::Nothing},
      {PanelIcon::Pencil, "its upper long side", -0.875F, -1.3125F, Shows::Colour},
      {PanelIcon::Pencil, "the edge closing the tip", -3.71875F, 4.8125F, Shows::Colour},
      {PanelIcon::Delete, "the cut where the cross's lines meet", 0, 0, Shows::Second},
      {PanelIcon::Delete, "the disc beside the cross", 4.5F, 0, Shows::Colour},
      {PanelIcon::Delete, "outside the disc", 8, 0, Shows::Nothing},
      {PanelIcon::Devices, "inside the laptop's screen", -2, -0.75F, Shows::Nothing},
      {PanelIcon::Devices, "the screen's top", -2, -3, Shows::Colour},
      {PanelIcon::Devices, "just past the 0.8 line below it", -2, -2.5F, Shows::Nothing},
      {PanelIcon::Devices, "the laptop's base", -5.5F, 2.7F, Shows::Colour},
      {PanelIcon::Devices, "inside the phone", 4.2F, 0.3F, Shows::Nothing},
      {PanelIcon::Devices, "the phone's right side", 5.5F, 0.3F, Shows::Colour},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(std::string(kIcons[static_cast<int>(probe.icon)].name) + ": " + std::string(probe.what));
    const Pixmap picture = icon_picture(probe.icon);
    const Rgba8 p = picture.pixel(static_cast<std::uint32_t>(std::floor(kCentre + probe.a * kS)),
                                  static_cast<std::uint32_t>(std::floor(kCentre + probe.b * kS)));
    const Rgba8 expected = probe.shows == Shows::Nothing  ? Rgba8{}
                           : probe.shows == Shows::Colour ? Rgba8{0, 0, 0, 255}
                                                          : Rgba8{0, 0, 255, 255};
    EXPECT_TRUE(testdata::near(p, expected, 1));
  }
}

TEST(PanelIcons, TheDeleteIconOnAHighlightedRowCutsItsCrossInTheRowsColour) {
  const Color row{0.8F, 0.9F, 1.0F, 1.0F};
  Pixmap picture = *Pixmap::create(21, 21);
  fill_rect(picture, Rect{0, 0, 21, 21}, Paint{row});
  // Centred on a pixel's middle, the crossing covers that pixel whole.
  draw_panel_icon(picture, PanelIcon::Delete, 10.5F, 10.5F, 1, kBlack, row);
  EXPECT_TRUE(testdata::near(picture.pixel(10, 10), Rgba8{color_byte(row.r), color_byte(row.g), color_byte(row.b), 255}, 1));
  EXPECT_TRUE(testdata::near(picture.pixel(15, 10), Rgba8{0, 0, 0, 255}, 1));  // the disc
}

}  // namespace
}  // namespace tavn
