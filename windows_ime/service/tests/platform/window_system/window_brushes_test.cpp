// SPDX-License-Identifier: Apache-2.0
// Solid brushes, an edit painted in the one its parent answers, and a 32-bit DIB in Windows's byte
// order copied into a picture.
#include <gtest/gtest.h>

#include <array>

#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_painting.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::picture_word;
using testdata::RecordingClass;

TEST(SolidBrush, EachBrushNamesItsColourUntilItIsDeleted) {
  const std::size_t before = live_solid_brushes();
  const std::intptr_t teal = create_solid_brush(rgb(0, 0x80, 0x80));
  const std::intptr_t red = create_solid_brush(rgb(0xFF, 0, 0));
  EXPECT_NE(teal, red);
  EXPECT_NE(teal, 0);
  EXPECT_EQ(solid_brush_colour(teal), rgb(0, 0x80, 0x80));
  EXPECT_EQ(live_solid_brushes(), before + 2);
  EXPECT_TRUE(delete_brush(teal));
  EXPECT_FALSE(delete_brush(teal));
  EXPECT_EQ(solid_brush_colour(teal), std::nullopt);
  EXPECT_EQ(solid_brush_colour(0), std::nullopt);
  EXPECT_TRUE(delete_brush(red));
  EXPECT_EQ(live_solid_brushes(), before);
}

TEST(SolidBrush, AnEditPaintsItsBackgroundInTheSolidBrushItsParentAnswers) {
  register_system_controls();
  const std::intptr_t brush = create_solid_brush(rgb(0x20, 0x40, 0x60));
  RecordingClass windows("BrushParent");
  windows.answer([brush](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == kWmCtlColorEdit) return brush;
    return std::nullopt;
  });
  const WindowHandle parent = windows.make(0, 0, 200, 50, kWsPopup | kWsVisible);
  CreateWindowParams params;
  params.class_name = std::string(kEditClass);
  params.style = kWsChild | kWsVisible;
  params.width = 100;
  params.height = 20;
  params.parent = parent;
  const auto edit = create_window_ex(params);
  ASSERT_TRUE(edit);
  ASSERT_TRUE(redraw_window(*edit));
  const auto frame = window_frame(*edit);
  ASSERT_TRUE(frame);
  ASSERT_FALSE(frame->image.words.empty());
  EXPECT_EQ(frame->image.words[5 * frame->image.width + 50], picture_word(rgb(0x20, 0x40, 0x60)));
  (void)delete_brush(brush);
}

TEST(DibBytes, BlueGreenRedAlphaBytesArriveAsTheColoursTheyName) {
  RecordingClass windows("DibWindow");
  const WindowHandle w = windows.make(0, 0, 2, 1, kWsPopup);
  const DeviceContext dc = get_dc(w);
  // A red pixel, then a half-transparent blue one (premultiplied).
  const std::array<std::uint8_t, 8> bytes{0x00, 0x00, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x80};
  ASSERT_TRUE(stretch_di_bytes(dc, WindowRect{0, 0, 2, 1}, 2, 1, bytes));
  const WindowImage* image = device_context_image(dc);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->words[0], 0xFFFF0000U);
  EXPECT_EQ(image->words[1], 0x80000080U);
  // A buffer of another size copies nothing.
  EXPECT_FALSE(stretch_di_bytes(dc, WindowRect{0, 0, 2, 1}, 2, 1, std::span(bytes).first(4)));
  release_dc(w, dc);
}

}  // namespace
}  // namespace tavn
