// SPDX-License-Identifier: Apache-2.0
// The counts of fonts and brushes made and deleted, which show a window releasing its own.
#include "platform/window_system/gdi_object_counts.h"

#include <gtest/gtest.h>

#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_fonts.h"

namespace tavn {
namespace {

TEST(GdiObjectCounts, EachMadeAndEachDeletedFontAndBrushCountsOnce) {
  const GdiObjectCounts before = gdi_object_counts();
  const FontHandle font = create_font("Segoe UI", -14, 400, false);
  const std::intptr_t brush = create_solid_brush(0x202020);
  GdiObjectCounts after = gdi_object_counts();
  EXPECT_EQ(after.fonts_created - before.fonts_created, 1U);
  EXPECT_EQ(after.brushes_created - before.brushes_created, 1U);
  EXPECT_EQ(after.fonts_deleted, before.fonts_deleted);
  EXPECT_EQ(after.brushes_deleted, before.brushes_deleted);

  EXPECT_TRUE(delete_font(font));
  EXPECT_TRUE(delete_brush(brush));
  // Deleting again fails and is not counted.
  EXPECT_FALSE(delete_font(font));
  EXPECT_FALSE(delete_brush(brush));
  after = gdi_object_counts();
  EXPECT_EQ(after.fonts_deleted - before.fonts_deleted, 1U);
  EXPECT_EQ(after.brushes_deleted - before.brushes_deleted, 1U);
}

}  // namespace
}  // namespace tavn
