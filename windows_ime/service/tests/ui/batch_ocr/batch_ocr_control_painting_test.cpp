// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's owner-drawn controls: the faded disabled start button, the surfaces the
// buttons stand on, the labels' alignment, the icons, the language dropdown's states, and the
// draw-item handler's state bits, size limit and placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "../../gfx/tool_pane_fixture.h"
#include "batch_ocr_window_fixture.h"
#include "gfx/tool_window/tool_button.h"
#include "gfx/tool_window/tool_roles.h"
#include "settings/settings.h"
#include "ui/batch_ocr/batch_ocr_painting.h"
#include "ui/tool_button_state.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;

// The two ink tests cannot both hold for one pixel, as one needs red below 128 and the other red
// above 200. Black caption ink and the red muted colour of the probe palette can therefore be
// searched for separately in the same picture.
bool is_black_ink(Rgba8 p) { return p.r < 128 && p.g < 128 && p.b < 128; }
bool is_muted_ink(Rgba8 p) { return p.r > 200 && p.g < 120 && p.b < 120; }

class BatchOcrControls : public testdata::BatchOcrWindowTest {
 protected:
  // Paints one control into a picture of its own, with caption, state and size given by the
  // caller. Only the fonts come from the window, so hover, captions and layout of the real
  // controls have no influence.
  Pixmap control(std::uint64_t id, std::string_view caption, std::uint32_t state, std::uint32_t width,
                 std::uint32_t height, bool result_tab = false, bool overlay = false, float s = 1) {
    Pixmap picture = *Pixmap::create(width, height);
    paint_batch_ocr_control(picture, id, caption, state, result_tab, overlay, s, testdata::probe_colors(),
                            *window_.fonts);
    return picture;
  }
};

TEST_F(BatchOcrControls, ADisabledStartButtonIsTheEnabledLookAt45PercentOverTheWindow) {
  for (const std::uint32_t cue : {0U, kToolButtonFocusCue}) {
    SCOPED_TRACE(cue);
    const Pixmap enabled = control(kBatchStartId, "Start", cue, 96, 26);
    const Pixmap disabled = control(kBatchStartId, "Start", kToolButtonDisabled | cue, 96, 26);
    // Hover and press leave a disabled button as it is.
    EXPECT_EQ(control(kBatchStartId, "Start", kToolButtonDisabled | kToolButtonHot | kToolButtonPressed | cue, 96, 26),
              disabled);
    int worst = 0;
    for (std::uint32_t y = 0; y < 26; ++y) {
      for (std::uint32_t x = 0; x < 96; ++x) {
        const Rgba8 e = enabled.pixel(x, y);
        const Rgba8 d = disabled.pixel(x, y);
        for (const auto& [ec, dc] : {std::pair{e.r, d.r}, {e.g, d.g}, {e.b, d.b}}) {
          // The expected channel is 45 percent of the enabled one plus 55 percent of white: 0
          // gives 140.25, rounded to 140, and 200 gives 230.25, rounded to 230, while 255 stays
          // 255.
          const int faded = static_cast<int>(std::lround(0.45 * ec + 0.55 * 255));
          worst = std::max(worst, std::abs(faded - static_cast<int>(dc)));
        }
        // The fade has to be mixed into opaque pixels; a button left translucent would show
        // whatever lies under it.
        EXPECT_EQ(d.a, 255);
      }
    }
    // One check on the largest difference stands for all 96 × 26 pixels and their three colours;
    // the 2 leaves room for rounding.
    EXPECT_LE(worst, 2);
    // The accent fill faded: red 0.55 × 255 over white, not the disabled panel colour.
    EXPECT_NEAR(disabled.pixel(4, 13).r, 140, 2);
    EXPECT_EQ(disabled.pixel(4, 13).b, 255);
  }
  // The focus cue is kept in the faded look.
  EXPECT_NE(control(kBatchStartId, "Start", kToolButtonDisabled | kToolButtonFocusCue, 96, 26),
            control(kBatchStartId, "Start", kToolButtonDisabled, 96, 26));
}

TEST_F(BatchOcrControls, ButtonsStandOnThePanelUnderACardAndTabsAlways) {
  struct Case {
    std::uint64_t id;
    bool overlay;
    // The colour expected at pixel (0, 0), which shows the surface behind the control. The preview
    // tab is the selected one here, and its accent fill still leaves that corner in the panel
    // colour.
    Rgba8 corner;
  };
  const Case cases[] = {
      {kBatchCopyAllId, false, testdata::kProbeWindow},      {kBatchCopyAllId, true, testdata::kProbePanel},
      {kBatchChooseImagesId, false, testdata::kProbeWindow}, {kBatchOverlayOkId, true, testdata::kProbePanel},
      {kBatchPreviewTabId, false, testdata::kProbePanel},    {kBatchResultTabId, false, testdata::kProbePanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " overlay " << c.overlay);
    EXPECT_EQ(control(c.id, "Copy", 0, 72, 26, false, c.overlay).pixel(0, 0), c.corner);
  }
}

TEST_F(BatchOcrControls, TheShownTabIsTheSelectedOne) {
  struct Case {
    std::uint64_t id;
    bool result_tab;
    Rgba8 fill;
  };
  // An unselected tab without hover has no fill of its own: the panel shows.
  const Case cases[] = {
      {kBatchPreviewTabId, false, testdata::kProbeAccent},
      {kBatchPreviewTabId, true, testdata::kProbePanel},
      {kBatchResultTabId, true, testdata::kProbeAccent},
      {kBatchResultTabId, false, testdata::kProbePanel},
  };
  for (const Case& c : cases) {
    // Pixel (3, 10) is at half the height of the 21 px tab and left of the centred caption, so it
    // shows the fill and no letter.
    EXPECT_EQ(control(c.id, "Tab", 0, 60, 21, c.result_tab).pixel(3, 10), c.fill) << c.id << " " << c.result_tab;
  }
}

TEST_F(BatchOcrControls, CountRightAlignedAndMessageLeftAligned) {
  // Both controls get the same caption, state and size, so only the id can make the ink land on
  // different sides.
  const Pixmap count = control(kBatchProgressCountId, "12/20", 0, 200, 22);
  const Pixmap message = control(kBatchMessageLineId, "12/20", 0, 200, 22);
  const std::optional<PixelRegion> right = ink_bounds(count, is_black_ink);
  const std::optional<PixelRegion> left = ink_bounds(message, is_black_ink);
  ASSERT_TRUE(right);
  ASSERT_TRUE(left);
  // 5 letters of 6 px.
  EXPECT_GE(right->left, 200U - 30U);
  EXPECT_LE(left->right, 30U);
  EXPECT_EQ(count.pixel(0, 0), testdata::kProbeWindow);
  // Vertically centred.
  EXPECT_NEAR(static_cast<float>(right->top + right->bottom) / 2, 11, 1);
}

TEST_F(BatchOcrControls, MoveDownIsMoveUpMirrored) {
  const Pixmap up = control(kBatchMoveUpId, "Up", 0, 37, 25);
  // The captions differ, so the mirrored match below also shows that neither is drawn: letters
  // would not mirror into each other.
  const Pixmap down = control(kBatchMoveDownId, "Down", 0, 37, 25);
  // Without this, two blank or symmetrical pictures would pass the mirror check.
  EXPECT_NE(up, down);
  int worst = 0;
  // Row y is held against row 24 − y, so row 0 meets row 24 and the middle row 12 meets itself.
  // The tolerance of 3 allows for differences in edge smoothing.
  for (std::uint32_t y = 0; y < 25; ++y) {
    for (std::uint32_t x = 0; x < 37; ++x)
      worst = std::max(worst, std::abs(up.pixel(x, y).r - down.pixel(x, 24 - y).r));
  }
  EXPECT_LE(worst, 3);
  // The up arrow's head is above the centre.
  const std::optional<PixelRegion> head = ink_bounds(up, is_black_ink, {13, 0, 24, 12});
  ASSERT_TRUE(head);
  EXPECT_LE(head->top, 8U);
}

TEST_F(BatchOcrControls, IconsAreMutedWhenDisabled) {
  for (const std::uint64_t id : {kBatchMoveUpId, kBatchMoveDownId, kBatchRemoveId}) {
    SCOPED_TRACE(id);
    const Pixmap enabled = control(id, "", 0, 39, 25);
    const Pixmap disabled = control(id, "", kToolButtonDisabled, 39, 25);
    // The region is centred in the 39 × 25 button and keeps clear of its edges, so only the icon
    // can supply the ink. No black may remain once the button is disabled, which rules out a muted
    // icon drawn over the normal one.
    EXPECT_TRUE(ink_bounds(enabled, is_black_ink, {8, 4, 31, 21}));
    EXPECT_FALSE(ink_bounds(disabled, is_black_ink, {8, 4, 31, 21}));
    EXPECT_TRUE(ink_bounds(disabled, is_muted_ink, {8, 4, 31, 21}));
  }
}

TEST_F(BatchOcrControls, ThePlusAndCaptionOfChooseFilesAreCentredTogether) {
  for (const std::uint32_t width : {81U, 140U}) {
    SCOPED_TRACE(width);
    const std::optional<PixelRegion> ink =
        ink_bounds(control(kBatchChooseFilesId, "Choose", 0, width, 26), is_black_ink, {2, 2, width - 2, 24});
    ASSERT_TRUE(ink);
    // The gap left of the first ink is compared with the gap right of the last. If only the
    // caption were centred, the plus beside it would make the two gaps differ.
    EXPECT_NEAR(static_cast<float>(ink->left), static_cast<float>(width - ink->right), 1.5F);
  }
  // Too narrow for the caption: it is cut to its room, never past the right edge.
  const std::optional<PixelRegion> narrow =
      ink_bounds(control(kBatchChooseFilesId, "Choose", 0, 60, 26), is_black_ink, {2, 2, 58, 24});
  ASSERT_TRUE(narrow);
  EXPECT_LE(narrow->right, 60U - 5U);
}

TEST_F(BatchOcrControls, TheLanguageDropdownByState) {
  struct Case {
    std::uint32_t state;
    Rgba8 fill;
  };
  // Pressed wins over hover, and disabled drops the hover, which leaves the plain window colour.
  const Case cases[] = {
      {0, testdata::kProbeWindow},
      {kToolButtonHot, testdata::kProbePanel},
      {kToolButtonPressed, testdata::kProbeTrack},
      {kToolButtonHot | kToolButtonPressed, testdata::kProbeTrack},
      {kToolButtonDisabled | kToolButtonHot, testdata::kProbeWindow},
  };
  for (const Case& c : cases) {
    const Pixmap picture = control(kBatchLanguageId, "Mongolian", c.state, 150, 26);
    EXPECT_EQ(picture.pixel(4, 13), c.fill) << c.state;
    // The left edge has the same colour as the inside, so no outline is drawn in these states;
    // only the focus cue below changes the edge, and it leaves the inside alone.
    EXPECT_EQ(picture.pixel(0, 13), c.fill) << c.state;
  }
  const Pixmap focused = control(kBatchLanguageId, "Mongolian", kToolButtonFocusCue, 150, 26);
  EXPECT_EQ(focused.pixel(0, 13), testdata::kProbeAccent);
  EXPECT_EQ(focused.pixel(4, 13), testdata::kProbeWindow);
  // "Mongolian" at 12.5 px is 56.25 wide from x = (150 − 11 − 56.25) / 2; the chevrons 8 right of
  // it, 2.4 DIP either side and 1.2 DIP thick, in the muted colour.
  const std::optional<PixelRegion> chevrons =
      ink_bounds(control(kBatchLanguageId, "Mongolian", 0, 150, 26), is_muted_ink);
  ASSERT_TRUE(chevrons);
  // Worked out, the caption starts at 82.75 / 2 = 41.375 and ends at 97.625, which puts the middle
  // of the chevrons at 105.625.
  const float xc = (150 - 11 - 56.25F) / 2 + 56.25F + 8;
  // The half width of 2.4 and half the stroke, 0.6, make 3.0, which 3.1 covers; the further 1 is
  // for a partly covered pixel column. The ink must therefore lie between 101.525 and 109.725.
  EXPECT_GE(static_cast<float>(chevrons->left), xc - 3.1F - 1);
  EXPECT_LE(static_cast<float>(chevrons->right), xc + 3.1F + 1);
  EXPECT_GE(chevrons->top, 13U - 5U);
  EXPECT_LE(chevrons->bottom, 13U + 5U);
  const std::optional<PixelRegion> caption =
      ink_bounds(control(kBatchLanguageId, "Mongolian", 0, 150, 26), is_black_ink);
  ASSERT_TRUE(caption);
  EXPECT_NEAR(static_cast<float>(caption->left), (150 - 11 - 56.25F) / 2, 1.5F);
}

TEST(BatchOcrItemState, DrawItemBitsBecomeButtonBits) {
  struct Case {
    std::uint32_t item_state;
    bool hot;
    std::uint32_t expected;
  };
  // Focus is dropped when the item asks for no focus rectangle. Disabled does not clear pressed or
  // hot here: all the bits are passed on, and it is the painting that ignores the other two on a
  // disabled button.
  const Case cases[] = {
      {0, false, 0},
      {0, true, kToolButtonHot},
      {kOdsSelected, false, kToolButtonPressed},
      {kOdsFocus, false, kToolButtonFocusCue},
      {kOdsFocus | kOdsNoFocusRect, false, 0},
      {kOdsDisabled | kOdsSelected, true, kToolButtonDisabled | kToolButtonPressed | kToolButtonHot},
  };
  for (const Case& c : cases) {
    DrawItem item;
    item.state = c.item_state;
    EXPECT_EQ(tool_button_item_state(item, c.hot), c.expected) << c.item_state << " hot " << c.hot;
  }
}

class BatchOcrDrawItem : public testdata::BatchOcrWindowTest {
 protected:
  // Builds the draw request by hand for a real child control. The device context is taken with
  // get_dc, so the test that asks for the item has to give it back with release_dc.
  DrawItem item_for(std::uint64_t id, std::uint32_t width, std::uint32_t height) {
    const WindowHandle control = child(id);
    // The resize comes before the context and the client rectangle are fetched, so that both have
    // the requested size. EXPECT is used because ASSERT does not compile in a function that
    // returns a value.
    EXPECT_TRUE(set_window_pos(control, ZPlace::Keep, 0, 0, static_cast<std::int32_t>(width),
                               static_cast<std::int32_t>(height), kSwpNoZOrder | kSwpNoActivate));
    DrawItem item;
    item.control_type = kOdtButton;
    item.control_id = static_cast<std::uint32_t>(id);
    item.action = kOdaDrawEntire;
    item.item = control;
    item.dc = get_dc(control);
    item.rect = *get_client_rect(control);
    return item;
  }
  static const WindowImage& image_of(const DrawItem& item) { return *device_context_image(item.dc); }
};

TEST_F(BatchOcrDrawItem, PaintsTheControlWithItsCaptionAndHover) {
  DrawItem item = item_for(kBatchCopyAllId, 72, 26);
  const ToolRoles roles = tool_roles(batch_ocr_colors(Settings{}));
  // Pixels are stored row by row and the control is 72 wide, so (10, 13) is word 13 × 72 + 10 =
  // 946. A different width in item_for would need the same change here.
  const auto word_at = [&](std::uint32_t x, std::uint32_t y) { return image_of(item).words[y * 72 + x]; };
  draw_batch_ocr_item(window_, item);
  const std::uint32_t plain = word_at(10, 13);
  EXPECT_EQ(unpack_pixel(plain),
            (Rgba8{color_byte(roles.window.r), color_byte(roles.window.g), color_byte(roles.window.b), 255}));
  // Hover is taken from the window's hovered_button and not from the item, which is the same in
  // both draws.
  window_.hovered_button = item.item;
  draw_batch_ocr_item(window_, item);
  EXPECT_EQ(unpack_pixel(word_at(10, 13)),
            (Rgba8{color_byte(roles.panel.r), color_byte(roles.panel.g), color_byte(roles.panel.b), 255}));
  // The caption is the control's own text: "Copying" inks 6 letters (6 px each) more than "C".
  const auto inked_span = [&] {
    // Scans row 13 from x = 8 to 63 for pixels that differ from the one at x = 7, which serves as
    // background. Measuring from first to last ink makes the result independent of where the
    // caption starts.
    std::uint32_t left = 72;
    std::uint32_t right = 0;
    for (std::uint32_t x = 8; x < 64; ++x) {
      if (unpack_pixel(word_at(x, 13)) == unpack_pixel(word_at(7, 13))) continue;
      left = std::min(left, x);
      right = x;
    }
    return static_cast<int>(right) - static_cast<int>(left);
  };
  // The hover is taken off again so that both captions are measured on the same plain fill.
  window_.hovered_button.reset();
  set_caption(kBatchCopyAllId, "C");
  draw_batch_ocr_item(window_, item);
  const int short_span = inked_span();
  set_caption(kBatchCopyAllId, "Copying");
  draw_batch_ocr_item(window_, item);
  EXPECT_NEAR(inked_span() - short_span, 36, 1);
  release_dc(item.item, item.dc);
}

TEST_F(BatchOcrDrawItem, CopiesToTheItemRectanglesCorner) {
  DrawItem item = item_for(kBatchCopyAllId, 72, 26);
  // A context over a bigger picture, the item drawn at (10, 20) in it.
  const WindowHandle host = window_.hwnd;
  item.dc = get_dc(host);
  // Right and bottom are exclusive, so the 72 × 26 item covers x 10 to 81 and y 20 to 45.
  item.rect = {10, 20, 82, 46};
  draw_batch_ocr_item(window_, item);
  const WindowImage& image = image_of(item);
  // The top byte of a word is its alpha: 0 means never painted, 255 painted. The checks look just
  // above, just left and just below the item, and at its first and last pixel; 900 is the width of
  // the host's picture.
  EXPECT_EQ(image.words[19 * 900 + 10] >> 24, 0U);
  EXPECT_EQ(image.words[20 * 900 + 9] >> 24, 0U);
  EXPECT_EQ(image.words[20 * 900 + 10] >> 24, 255U);
  EXPECT_EQ(image.words[45 * 900 + 81] >> 24, 255U);
  EXPECT_EQ(image.words[46 * 900 + 81] >> 24, 0U);
  release_dc(host, item.dc);
}

TEST_F(BatchOcrDrawItem, NothingForAnItemWiderThanAPicture) {
  DrawItem item = item_for(kBatchCopyAllId, 72, 26);
  item.rect = {0, 0, 536870912, 26};
  draw_batch_ocr_item(window_, item);
  // The context has not been drawn to before, so a single word other than 0 means something was
  // painted. ASSERT stops at the first one, where EXPECT could report all 1872.
  for (const std::uint32_t word : image_of(item).words) ASSERT_EQ(word, 0U);
  // A side of 0 is raised to 1: the item's first row is painted.
  item.rect = {0, 0, 72, 0};
  draw_batch_ocr_item(window_, item);
  EXPECT_EQ(image_of(item).words[0] >> 24, 255U);
  release_dc(item.item, item.dc);
}

TEST_F(BatchOcrDrawItem, WmPaintPresentsTheSurface) {
  layout_batch_ocr_window(window_);
  window_.view.rows.assign(2, BatchOcrViewRow{});
  paint_batch_ocr_window_dc(window_);
  const std::optional<WindowFrame> frame = window_frame(window_.hwnd);
  ASSERT_TRUE(frame);
  // The surface is painted a second time straight into a picture, from the same window state, so a
  // difference in the comparison below points to how the frame was presented.
  const std::optional<Pixmap> surface = paint_batch_ocr_surface(window_, 900, 650, batch_ocr_colors(Settings{}),
                                                                batch_ocr_surface_texts(window_), *window_.fonts);
  ASSERT_TRUE(surface);
  // The size is settled first, since the words are compared in sequence and would not line up
  // between rows of different widths.
  ASSERT_EQ(frame->image.width, 900U);
  EXPECT_TRUE(std::equal(frame->image.words.begin(), frame->image.words.end(), surface->words().begin()));
  EXPECT_EQ(window_frame_count(window_.hwnd), frame->frames);
  EXPECT_GE(frame->frames, 1U);
}

TEST_F(BatchOcrDrawItem, TheFrameOfAWindowWiderThanAPictureLeavesTheContextAlone) {
  const WindowHandle host = window_.hwnd;
  // The frame is sized by the host window but sent to a child's context, whose small picture can
  // be checked word by word.
  const DeviceContext dc = get_dc(child(kBatchCopyAllId));
  ASSERT_TRUE(set_window_pos(host, ZPlace::Keep, 0, 0, 536870912, 0, kSwpNoZOrder | kSwpNoActivate));
  paint_batch_ocr_frame(window_, dc);
  for (const std::uint32_t word : device_context_image(dc)->words) ASSERT_EQ(word, 0U);
  release_dc(child(kBatchCopyAllId), dc);
}

}  // namespace
}  // namespace tavn
