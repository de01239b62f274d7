// SPDX-License-Identifier: Apache-2.0
// Where the borderless batch OCR window is moved and sized: borders dpi / 16
// wide, the caption band 40 × dpi / 96 high, both at 96 and at 144 DPI.
#include <gtest/gtest.h>

#include "ui/batch_ocr/batch_ocr_procedures.h"

namespace tavn {
namespace {

struct HitCase {
  std::uint32_t dpi;
  std::int32_t dx;
  std::int32_t dy;
  std::intptr_t expected;
};

// A window of 900 × 650 at (100, 50); b = 6 at 96 DPI and 9 at 144, caption 40
// and 60.
constexpr HitCase kCases[] = {
    {96, 0, 0, kHtTopLeft},     {96, 5, 5, kHtTopLeft},       {96, 5, 6, kHtLeft},
    {96, 6, 5, kHtTop},         {96, 5, 644, kHtBottomLeft},  {96, 5, 643, kHtLeft},
    {96, 894, 0, kHtTopRight},  {96, 893, 0, kHtTop},         {96, 899, 649, kHtBottomRight},
    {96, 894, 300, kHtRight},   {96, 450, 644, kHtBottom},    {96, 450, 643, kHtClient},
    {96, 450, 6, kHtCaption},   {96, 450, 39, kHtCaption},    {96, 450, 40, kHtClient},
    {144, 8, 8, kHtTopLeft},    {144, 9, 8, kHtTop},          {144, 8, 9, kHtLeft},
    {144, 891, 300, kHtRight},  {144, 890, 300, kHtClient},   {144, 891, 641, kHtBottomRight},
    {144, 450, 641, kHtBottom}, {144, 450, 640, kHtClient},   {144, 450, 59, kHtCaption},
    {144, 450, 60, kHtClient},  {144, 8, 641, kHtBottomLeft}, {144, 891, 8, kHtTopRight},
};

TEST(BatchOcrHitTest, BordersCornersCaptionBandAndClientAtTwoDpis) {
  const WindowRect window{100, 50, 1000, 700};
  for (const HitCase& c : kCases) {
    EXPECT_EQ(batch_ocr_hit_test(window, WindowPoint{100 + c.dx, 50 + c.dy}, c.dpi), c.expected)
        << "dpi " << c.dpi << " at (" << c.dx << ", " << c.dy << ")";
  }
}

}  // namespace
}  // namespace tavn
