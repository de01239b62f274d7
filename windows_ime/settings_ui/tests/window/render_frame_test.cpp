// SPDX-License-Identifier: Apache-2.0
#include "window/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "gfx/theme_palette.h"
#include "settings_window_fixture.h"
#include "window/frame_bytes.h"
#include "window/page_navigation.h"
#include "window/toast.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;
using testing::plain_page;

// A phrase page: a heading, then three phrases that can be dragged into another order.
settings_model::SettingsPage phrase_page() {
  settings_model::SettingsPage page = plain_page("phrase", "Phrases", 0);
  page.rows.push_back(testing::plain_row("phrase.heading", "Heading"));
  for (std::uint64_t i = 0; i < 3; ++i) {
    settings_model::PageRow row = testing::plain_row("phrase." + std::to_string(i), "Phrase");
    row.reorder = true;
    row.reorder_index = i;
    page.rows.push_back(std::move(row));
  }
  return page;
}

// The phrases the phrase page's rows show, p0 to p2.
void give_phrases(SettingsWindowState& state) {
  for (int i = 0; i < 3; ++i) state.page_data.phrases.push_back({"Phrase", "", false, "p" + std::to_string(i)});
}

// A drag of p0 whose target is phrase n, on its lower side when below; none: no target.
PhraseDrag drag_onto(std::optional<std::uint64_t> phrase, bool below) {
  PhraseDrag drag{"p0"};
  if (phrase) drag.target = PhraseDropTarget{"p" + std::to_string(*phrase), below};
  return drag;
}

// A state filled by hand: two pages, the phrase page current, laid out for the client size.
SettingsWindowState frame_state(std::uint32_t width, std::uint32_t height) {
  SettingsWindowState state(testing::empty_fonts());
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  state.page_models = {plain_page("input", "Input"), phrase_page()};
  state.current_page = 1;
  give_phrases(state);
  state.client_width = width;
  state.client_height = height;
  relayout(state);
  return state;
}

// The page beneath opened under a sheet of three rows.
void open_sheet(SettingsWindowState& state) {
  OpenSheet sheet;
  sheet.kind = settings_model::SheetKind::PhraseAdd;
  sheet.saved_pages = state.page_models;
  sheet.saved_page = state.current_page;
  sheet.saved_values = current_row_values(state);
  state.active_sheet = std::move(sheet);
  state.page_models = {plain_page("sheet", "Add a phrase", 3)};
  state.current_page = 0;
  relayout(state);
}

FrameImage render(SettingsWindowState& state) {
  std::optional<FrameImage> frame = render_frame(state);
  EXPECT_TRUE(frame.has_value());
  return frame.value_or(FrameImage{});
}

struct Pixel {
  std::uint32_t x;
  std::uint32_t y;
};

std::vector<Pixel> changed_pixels(const FrameImage& a, const FrameImage& b) {
  std::vector<Pixel> changed;
  EXPECT_EQ(a.bytes.size(), b.bytes.size());
  for (std::size_t i = 0; i + 3 < a.bytes.size() && i + 3 < b.bytes.size(); i += 4) {
    if (!std::equal(a.bytes.begin() + static_cast<std::ptrdiff_t>(i), a.bytes.begin() + static_cast<std::ptrdiff_t>(i + 4),
                    b.bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
      const auto pixel = static_cast<std::uint32_t>(i / 4);
      changed.push_back({pixel % a.width, pixel / a.width});
    }
  }
  return changed;
}

TEST(RenderFrame, AToastChangesOnlyThePixelsOfItsBoxAndAnEmptyOneNone) {
  SettingsWindowState state = frame_state(1000, 720);
  const FrameImage plain = render(state);
  state.toast_text = "Saved";
  const FrameImage toasted = render(state);

  const Rect box = toast_geometry(state.toast_text, text_advance(state.text_system, state.toast_text, toast_font_size(1), 0),
                                  state.layout.body_rect, 720, 1, false)
                       .box;
  const std::vector<Pixel> changed = changed_pixels(plain, toasted);
  EXPECT_FALSE(changed.empty());
  for (const Pixel& p : changed) {
    ASSERT_TRUE(p.x >= std::floor(box.x) && p.x < std::ceil(box.right()) && p.y >= std::floor(box.y) &&
                p.y < std::ceil(box.bottom()))
        << "pixel " << p.x << ", " << p.y << " lies outside the toast";
  }

  // The kept frame is painted over whole: the toast leaves nothing behind once it is gone.
  state.toast_text.clear();
  EXPECT_EQ(render(state), plain);
}

TEST(RenderFrame, AnEmptyClientAreaMakesNoFrameAndNoPixmap) {
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{0, 720}, {1000, 0}, {0, 0}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    SettingsWindowState state = frame_state(width, height);
    const std::uint64_t made = frame_pixmaps_made_on_this_thread();
    const std::uint64_t paints = page_paints_on_this_thread();
    EXPECT_EQ(render_frame(state), std::nullopt);
    EXPECT_EQ(frame_pixmaps_made_on_this_thread(), made);
    EXPECT_EQ(page_paints_on_this_thread(), paints);
    EXPECT_FALSE(state.frame_pixmap.has_value());
  }
}

TEST(RenderFrame, TheFramePixmapIsKeptWhileTheSizeStays) {
  SettingsWindowState state = frame_state(1000, 720);
  const FrameImage first = render(state);
  const std::uint64_t made = frame_pixmaps_made_on_this_thread();
  EXPECT_EQ(render(state), first);
  EXPECT_EQ(frame_pixmaps_made_on_this_thread(), made);

  state.client_width = 1001;
  relayout(state);
  const FrameImage wider = render(state);
  EXPECT_EQ(frame_pixmaps_made_on_this_thread(), made + 1);
  EXPECT_EQ(wider.width, 1001U);
  ASSERT_TRUE(state.frame_pixmap.has_value());
  EXPECT_EQ(state.frame_pixmap->width(), 1001U);
}

TEST(RenderFrame, ThePageBeneathASheetIsPaintedOnce) {
  SettingsWindowState state = frame_state(1000, 720);
  const FrameImage page = render(state);
  open_sheet(state);
  std::uint64_t paints = page_paints_on_this_thread();
  const FrameImage first = render(state);
  EXPECT_EQ(page_paints_on_this_thread(), paints + 2) << "the page beneath and the sheet";
  EXPECT_NE(first, page);
  for (int frame = 2; frame <= 5; ++frame) {
    SCOPED_TRACE(frame);
    paints = page_paints_on_this_thread();
    EXPECT_EQ(render(state), first);
    EXPECT_EQ(page_paints_on_this_thread(), paints + 1) << "only the sheet";
  }
}

TEST(RenderFrame, ASheetBackgroundOfAnotherSizeIsPaintedAnew) {
  const std::pair<std::uint32_t, std::uint32_t> resized[] = {{1100, 780}, {1000, 721}, {900, 700}};
  for (const auto& [width, height] : resized) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    SettingsWindowState state = frame_state(1000, 720);
    open_sheet(state);
    (void)render(state);
    state.client_width = width;
    state.client_height = height;
    relayout(state);
    const std::uint64_t paints = page_paints_on_this_thread();
    const FrameImage after_resize = render(state);
    EXPECT_EQ(page_paints_on_this_thread(), paints + 2);
    ASSERT_TRUE(state.active_sheet->background.has_value());
    EXPECT_EQ(state.active_sheet->background->width(), width);
    EXPECT_EQ(state.active_sheet->background->height(), height);

    // The same as a sheet opened at that size in the first place.
    SettingsWindowState fresh = frame_state(width, height);
    open_sheet(fresh);
    EXPECT_TRUE(render(fresh) == after_resize) << "the resized frame differs from a fresh one";
  }
}

TEST(PhraseDropBar, LiesAtTheTargetRowsEdgeInsideTheViewport) {
  // Row rectangles by hand: the heading, phrases 0 and 1 in the viewport, phrase 2 straddling
  // its bottom; a viewport from y 48 to 720.
  const std::vector<Rect> rows = {{240, 40, 700, 40}, {240, 100, 700, 48}, {240, 160, 700, 48}, {240, 700, 700, 48}};
  struct Case {
    const char* what;
    std::optional<std::uint64_t> target;  // none: no drag at all
    bool has_target;
    bool below;
    float scale;
    std::optional<Rect> bar;
  };
  const Case cases[] = {
      {"no drag", std::nullopt, false, false, 1, std::nullopt},
      {"a drag without a target", 0, false, false, 1, std::nullopt},
      {"below the first phrase", 0, true, true, 1, Rect{240, 146, 700, 2}},
      {"above the first phrase", 0, true, false, 1, Rect{240, 100, 700, 2}},
      {"below at scale 2", 1, true, true, 2, Rect{240, 204, 700, 4}},
      {"above a row at the viewport's bottom", 2, true, false, 1, Rect{240, 700, 700, 2}},
      {"below it: outside the viewport", 2, true, true, 1, std::nullopt},
      {"a target not on the page", 7, true, true, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsWindowState state(testing::empty_fonts());
    state.page_models = {phrase_page()};
    state.layout.row_rects = rows;
    state.layout.body_rect = Rect{240, 48, 760, 672};
    state.scale = c.scale;
    give_phrases(state);
    if (c.target) state.phrase_drag = drag_onto(c.has_target ? c.target : std::nullopt, c.below);
    const std::optional<Rect> bar = phrase_drop_bar(state);
    ASSERT_EQ(bar.has_value(), c.bar.has_value());
    if (!bar) continue;
    EXPECT_FLOAT_EQ(bar->x, c.bar->x);
    EXPECT_FLOAT_EQ(bar->y, c.bar->y);
    EXPECT_FLOAT_EQ(bar->width, c.bar->width);
    EXPECT_FLOAT_EQ(bar->height, c.bar->height);
  }
}

TEST(PhraseDropBar, NoneAboveTheViewportOrForARowTheLayoutLacks) {
  SettingsWindowState state(testing::empty_fonts());
  state.page_models = {phrase_page()};
  state.layout.body_rect = Rect{240, 48, 760, 672};
  // Scrolled: the first phrase's top lies above the viewport, its bottom inside.
  state.layout.row_rects = {{240, -40, 700, 40}, {240, 10, 700, 48}, {240, 60, 700, 48}};
  give_phrases(state);
  state.phrase_drag = drag_onto(0, false);
  EXPECT_EQ(phrase_drop_bar(state), std::nullopt) << "above, at y 10";
  state.phrase_drag->target->after = true;
  ASSERT_TRUE(phrase_drop_bar(state).has_value()) << "below, at y 56";
  EXPECT_FLOAT_EQ(phrase_drop_bar(state)->y, 56);
  state.phrase_drag->target->phrase_id = "p2";  // the model's fourth row, which the layout does not hold
  EXPECT_EQ(phrase_drop_bar(state), std::nullopt);
}

TEST(RenderFrame, TheBytesAreThePixmapsPixelsAsBlueGreenRedAlpha) {
  SettingsWindowState state = frame_state(1000, 720);
  state.palette.accent = Color{1, 0, 0, 1};
  state.phrase_drag = drag_onto(1, true);
  const std::optional<Rect> bar = phrase_drop_bar(state);
  ASSERT_TRUE(bar.has_value());
  const FrameImage frame = render(state);
  ASSERT_TRUE(state.frame_pixmap.has_value());
  EXPECT_EQ(frame, frame_image_from(*state.frame_pixmap));
  // A pixel the two-pixel bar covers whole, whatever its fraction.
  const auto x = static_cast<std::uint32_t>(bar->x + bar->width / 2);
  const auto y = static_cast<std::uint32_t>(std::floor(bar->y)) + 1;
  const std::size_t at = (std::size_t{y} * frame.width + x) * 4;
  ASSERT_LT(at + 3, frame.bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(frame.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      frame.bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)),
            (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF}));
}

TEST(RenderFrame, WithoutAStateInTheCellThereIsNoFrame) {
  ASSERT_FALSE(window_state_cell().present());
  EXPECT_EQ(render_frame(), std::nullopt);
}

}  // namespace
}  // namespace tavn::settings_window
