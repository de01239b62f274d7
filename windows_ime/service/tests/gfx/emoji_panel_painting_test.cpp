// SPDX-License-Identifier: Apache-2.0
// What the emoji panel painter itself puts on the picture: the surface, the search box, the tab
// and cell highlights, the divider, the emoji, the grid clipped to its band, and the pictures to
// be looked at. The header and the texts in boxes are the panel drawing routines' and not probed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "emoji_panel_fixture.h"
#include "gfx/emoji_panel.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "pixel_near.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::at;
using testdata::blended;
using testdata::emoji_view;
using testdata::near;
using testdata::opaque;

// The share of the accent laid over the surface for a selected tab or cell. A channel of 0.9 under
// an accent of 0.2 becomes 0.9 − 0.7 · 0.14 = 0.802.
constexpr float kHighlight = 0.14F;

// Picture and layout come from the same paint call, so the layout's rectangles can be used
// directly as pixel positions in the picture.
struct Painted {
  Pixmap picture;
  ToolPanelLayout layout;
};

// Throws when nothing was painted, which ends the test before any pixel is read. The catalog can
// be replaced to see how the same text is drawn once it no longer counts as an emoji.
Painted paint(const EmojiPanelView& view, const CatalogEmojiSet& catalog = testdata::test_catalog()) {
  auto painted = paint_emoji_panel(view, testdata::debian_store(), catalog);
  if (!painted) throw std::runtime_error("no emoji panel painted");
  return {std::move(painted->first), std::move(painted->second)};
}

// The left edge of a rectangle, halfway down, inside its rounded fill but clear of its label.
Rgba8 left_middle(const Painted& p, const PanelRect& r) { return p.picture.pixel(at(r.x + 2), at(r.y + r.height / 2)); }

// The picture has a painted background, so alpha says nothing here and only the spread of the
// channels counts: (250, 200, 60) passes with 190, (120, 110, 90) fails with 30. Over a grey
// surface a 14 % highlight spreads them by at most 36, so it is not taken for an emoji.
bool colourful(Rgba8 p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60; }

// The marked indices are kept apart so that each state has a plain neighbour to compare with: cell
// 3 is selected, 5 hovered and 4 neither, while tab 1 is selected and tab 0 is not.
EmojiPanelView probed_view(std::uint32_t dpi, bool dark, bool rtl) {
  EmojiPanelView view = emoji_view(40, dark);
  view.dpi = dpi;
  view.rtl = rtl;
  view.selected = 3;
  view.hovered_cell = 5;
  view.selected_tab = 1;
  return view;
}

struct Look {
  std::uint32_t dpi;
  bool dark;
  bool rtl;
};
// Four of the eight combinations: each DPI is seen light and dark, but right-to-left goes only
// with 144 DPI.
constexpr Look kLooks[] = {{96, false, false}, {96, true, false}, {144, false, true}, {144, true, true}};

std::string name(const Look& look) {
  return std::to_string(look.dpi) + (look.dark ? " dark" : " light") + (look.rtl ? " rtl" : " ltr");
}

// The view is painted twice with only the focus changed, so the outline is the one thing that may
// differ between the two pictures.
TEST(EmojiPanelPainting, SurfaceSearchBoxAndDivider) {
  for (const Look& look : kLooks) {
    EmojiPanelView view = probed_view(look.dpi, look.dark, look.rtl);
    const ToolWindowColors& c = view.colors;
    const Painted plain = paint(view);
    view.search_focused = true;
    const Painted focused = paint(view);
    SCOPED_TRACE(name(look));
    const float s = static_cast<float>(look.dpi) / 96;
    const auto w = static_cast<float>(plain.layout.width);
    const auto h = static_cast<float>(plain.layout.height);
    // Probed close to three corners: the surface reaches out to the edges of the picture, as the
    // frame is painted separately.
    EXPECT_TRUE(near(plain.picture.pixel(2, 2), opaque(c.surface), 1));
    EXPECT_TRUE(near(plain.picture.pixel(2, at(h - 2)), opaque(c.surface), 1));
    EXPECT_TRUE(near(plain.picture.pixel(at(w - 2), at(h - 2)), opaque(c.surface), 1));

    const PanelRect box = *plain.layout.search_rect;
    const auto inside = [&](const Painted& p) {
      return p.picture.pixel(at(box.x + box.width * 0.75F), at(box.y + box.height / 2));
    };
    EXPECT_TRUE(near(inside(plain), blended(c.surface, c.hovered, c.hovered.a), 2));
    const auto top_edge = [&](const Painted& p) { return p.picture.pixel(at(box.x + box.width / 2), at(box.y)); };
    // Without focus the topmost row of the box already has the plain fill, so there is no outline
    // at rest. With focus the same pixel must be the full accent, which puts the outline inside
    // the box's rectangle.
    EXPECT_TRUE(near(top_edge(plain), blended(c.surface, c.hovered, c.hovered.a), 2));
    EXPECT_TRUE(near(top_edge(focused), opaque(c.accent), 2));
    // The outline is max(1.5 · s, 1) wide: at 144 DPI it covers two whole rows.
    const Rgba8 second_row = focused.picture.pixel(at(box.x + box.width / 2), at(box.y + 1));
    // At 96 DPI the outline is 1.5 px wide and covers the second row only by half, which gives a
    // mixed colour, so that row is left unchecked there.
    if (look.dpi == 144) {
      EXPECT_TRUE(near(second_row, opaque(c.accent), 2));
    }
    // Tolerance 0: focus draws a line around the box and must leave its fill exactly as it was.
    EXPECT_TRUE(near(inside(focused), inside(plain), 0));

    // The divider, max(px(1), 1) high, px(6) above the grid, px(16) in from each side.
    const float thickness = std::max(std::round(s), 1.0F);
    // Counted upwards from the grid. With the grid at 115 the line is at 115 − 6 − 1 = 108; at 144
    // DPI it starts at 174 − 9 − 2 = 163 and is two rows high.
    const float y = plain.layout.list_rect->y - std::round(6 * s) - thickness;
    const Rgba8 line = blended(c.surface, c.separator, c.separator.a);
    const float inset = std::round(16 * s);
    // The first, middle and last pixels of the line. At a width of 420 the last one is 420 − 16 −
    // 1 = 403.
    for (const float x : {inset, w / 2, w - inset - 1})
      EXPECT_TRUE(near(plain.picture.pixel(at(x), at(y)), line, 2)) << x;
    EXPECT_TRUE(near(plain.picture.pixel(at(w / 2), at(y + thickness - 1)), line, 2));
    // One pixel beyond each of the four sides must be bare surface again, which fixes the line's
    // length and thickness exactly.
    EXPECT_TRUE(near(plain.picture.pixel(at(inset - 1), at(y)), opaque(c.surface), 1));
    EXPECT_TRUE(near(plain.picture.pixel(at(w - inset), at(y)), opaque(c.surface), 1));
    EXPECT_TRUE(near(plain.picture.pixel(at(w / 2), at(y - 1)), opaque(c.surface), 1));
    EXPECT_TRUE(near(plain.picture.pixel(at(w / 2), at(y + thickness)), opaque(c.surface), 1));
  }
}

TEST(EmojiPanelPainting, TabAndCellHighlights) {
  for (const Look& look : kLooks) {
    EmojiPanelView view = probed_view(look.dpi, look.dark, look.rtl);
    const ToolWindowColors& c = view.colors;
    const Painted p = paint(view);
    SCOPED_TRACE(name(look));
    // Tabs and cells share this one selection colour. The layout's rectangles are already
    // mirrored, so the same probes serve both directions.
    const Rgba8 selected = blended(c.surface, c.accent, kHighlight);
    EXPECT_TRUE(near(left_middle(p, p.layout.tab_rects[1]), selected, 2));
    EXPECT_TRUE(near(left_middle(p, p.layout.tab_rects[0]), opaque(c.surface), 1));
    EXPECT_TRUE(near(left_middle(p, p.layout.item_rects[3]), selected, 2));
    EXPECT_TRUE(near(left_middle(p, p.layout.item_rects[5]), blended(c.surface, c.hovered, c.hovered.a), 2));
    EXPECT_TRUE(near(left_middle(p, p.layout.item_rects[4]), opaque(c.surface), 1));

    // The selection wins over the pointer.
    view.hovered_cell = 3;
    // The new picture is probed with the earlier layout's rectangle, which holds because moving
    // the pointer changes colours but no positions.
    EXPECT_TRUE(near(left_middle(paint(view), p.layout.item_rects[3]), selected, 2));
  }
}

TEST(EmojiPanelPainting, TheGridIsClippedToItsBand) {
  EmojiPanelView view = probed_view(96, false, false);
  view.cells = testdata::emoji_cells(200);
  // Selecting the first cell gives it a fill that can be told from the surface, which makes the
  // clipping visible.
  view.selected = 0;
  view.scroll = 20;  // the first row pokes 14 px above the grid
  const Painted p = paint(view);
  const PanelRect cell = p.layout.item_rects[0];
  const float grid_top = p.layout.list_rect->y;
  // The layout must already have cut the cell to the grid's top; otherwise the two probes below
  // would not lie on either side of the clipping edge.
  ASSERT_EQ(cell.y, grid_top);
  const Rgba8 selected = blended(view.colors.surface, view.colors.accent, kHighlight);
  EXPECT_TRUE(near(p.picture.pixel(at(cell.x + 2), at(grid_top)), selected, 2));
  // Without clipping the highlight would continue for 14 rows above the grid and colour this
  // pixel. At x = 10 the probe is also left of the divider, which starts at 16.
  EXPECT_TRUE(near(p.picture.pixel(at(cell.x + 2), at(grid_top - 1)), opaque(view.colors.surface), 1));
}

TEST(EmojiPanelPainting, CatalogEmojiInColourOtherCellsInTheLatinChain) {
  for (const Look& look : kLooks) {
    EmojiPanelView view = probed_view(look.dpi, look.dark, look.rtl);
    // One cell for each way a text can go: a catalog emoji with a glyph, a catalog text without
    // one, and two texts outside the catalog.
    view.cells = {std::string(testdata::kGrinning), "Ab", std::string(testdata::kGlyphless), "(^_^)"};
    view.columns = 4;
    view.selected = 99;  // nothing highlighted
    view.hovered_cell.reset();
    const Painted p = paint(view);
    SCOPED_TRACE(name(look));
    const Rgba8 surface = opaque(view.colors.surface);
    const auto region = [](const PanelRect& r) {
      return testdata::PixelRegion{at(r.x), at(r.y), at(r.x + r.width), at(r.y + r.height)};
    };
    // A small tolerance, so that even the soft edges of a glyph count as ink. That makes the check
    // for an empty cell below a strict one.
    const auto differs = [&](Rgba8 px) { return !near(px, surface, 8); };
    const auto ink = [&](std::size_t i) {
      return testdata::ink_bounds(p.picture, differs, region(p.layout.item_rects[i]));
    };
    const auto colour = [&](std::size_t i) {
      return testdata::ink_bounds(p.picture, colourful, region(p.layout.item_rects[i]));
    };
    EXPECT_TRUE(colour(0));
    // Both conditions are needed: ink shows that the text was drawn at all, the lack of colour
    // that it did not come from the emoji face.
    for (const std::size_t i : {1U, 3U}) {
      EXPECT_TRUE(ink(i)) << i;
      EXPECT_FALSE(colour(i)) << i;
    }
    EXPECT_FALSE(ink(2));  // a catalog text without a colour glyph of its own is left out

    // Outside the catalog the same text goes to the Latin chain, which draws its missing-glyph box.
    EmojiPanelView other = view;
    // The empty catalog applies to the tabs as well, so only the region of this one cell is
    // examined.
    other.cells = {std::string(testdata::kGlyphless)};
    const Painted box = paint(other, CatalogEmojiSet{});
    EXPECT_TRUE(testdata::ink_bounds(
        box.picture, [&](Rgba8 px) { return !near(px, surface, 8); }, region(box.layout.item_rects[0])));
  }
}

// Where the search hint and the empty message go and how large they are; how they are fitted and
// drawn is the panel drawing routines' concern.
TEST(EmojiPanelPainting, HintAndEmptyMessageBoxes) {
  for (const Look& look : kLooks) {
    // Always left-to-right, whatever the look says, because the positions below are measured from
    // the left edges.
    EmojiPanelView view = probed_view(look.dpi, look.dark, false);
    view.search_hint = "Search";
    view.cells.clear();
    view.empty_text = "No results";  // no descender: its ink is about the size's cap height
    const Painted p = paint(view);
    SCOPED_TRACE(name(look));
    const float s = static_cast<float>(look.dpi) / 96;
    const ToolWindowColors& c = view.colors;
    const PanelRect box = *p.layout.search_rect;
    const Rgba8 fill = blended(c.surface, c.hovered, c.hovered.a);
    // The searched region stays a few pixels inside the box to leave out its rounded corners and
    // edge. The tolerance of 24 skips the faintest edge pixels, which would make the text seem
    // larger than it is.
    const auto hint =
        testdata::ink_bounds(p.picture, [&](Rgba8 px) { return !near(px, fill, 24); },
                             {at(box.x + 4), at(box.y + 3), at(box.x + box.width - 4), at(box.y + box.height - 3)});
    ASSERT_TRUE(hint);
    const float inset = std::round(10 * s);
    // One pixel is allowed before the 10 px inset for soft edges, and 2 · s after it for the blank
    // a glyph may have on its left.
    EXPECT_GE(static_cast<float>(hint->left), box.x + inset - 1);
    EXPECT_LE(static_cast<float>(hint->left), box.x + inset + 2 * s);
    const float hint_height = static_cast<float>(hint->bottom - hint->top);
    // Ink height stands in for the font size. For 12 px at 96 DPI it must lie between 6.6 and
    // 10.2, at 144 DPI between 9.9 and 15.3.
    EXPECT_GE(hint_height, 0.55F * 12 * s);
    EXPECT_LE(hint_height, 0.85F * 12 * s);

    const float grid_top = p.layout.list_rect->y;
    const auto message = testdata::ink_bounds(p.picture, [&](Rgba8 px) { return !near(px, opaque(c.surface), 24); },
                                              {0, at(grid_top), p.layout.width, p.layout.height});
    ASSERT_TRUE(message);
    const float edge = std::round(14 * s);
    EXPECT_GE(static_cast<float>(message->left), edge - 1);
    EXPECT_LE(static_cast<float>(message->left), edge + 2 * s);
    EXPECT_GE(static_cast<float>(message->top), grid_top + edge - 1);
    // The message has to stay within one line of 15.4 · s, 1.4 times its size of 11. With the grid
    // at 115 its ink may reach down to 115 + 14 + 15 + 1 = 145.
    EXPECT_LE(static_cast<float>(message->bottom), grid_top + edge + std::round(15.4F * s) + 1);
    const float message_height = static_cast<float>(message->bottom - message->top);
    EXPECT_GE(message_height, 0.55F * 11 * s);
    EXPECT_LE(message_height, 0.85F * 11 * s);
  }
}

// Tab labels at their base size, cells at the view's emoji size, each centred in its rectangle.
TEST(EmojiPanelPainting, LabelSizes) {
  for (const Look& look : kLooks) {
    EmojiPanelView view = probed_view(look.dpi, look.dark, look.rtl);
    // Four columns make the cells 96 px wide at 96 DPI, so an emoji of 28 px has room and its ink
    // is not cut at the sides.
    view.columns = 4;
    view.emoji_size = 28;
    view.selected = 99;
    view.hovered_cell.reset();
    const Painted p = paint(view);
    SCOPED_TRACE(name(look));
    const float s = static_cast<float>(look.dpi) / 96;
    const CatalogEmojiSet catalog = testdata::test_catalog();
    // Compares the width of the colour ink with the grinning face's advance at the expected size.
    // Tab 1 shows the heart, so this counts on the two glyphs being about equally wide.
    const auto check = [&](const PanelRect& r, float size) {
      const auto ink =
          testdata::ink_bounds(p.picture, colourful, {at(r.x), at(r.y), at(r.x + r.width), at(r.y + r.height)});
      // Leaves only this lambda when it fails, so the other label is still checked.
      ASSERT_TRUE(ink);
      const float advance = emoji_text_width(testdata::debian_store(), testdata::kGrinning, size, catalog);
      const float width = static_cast<float>(ink->right - ink->left);
      // The range is narrow enough to tell the two sizes apart: a cell drawn at 18 instead of 28
      // would reach at most 1.05 · 18 = 18.9 parts, where 0.8 · 28 = 22.4 are required.
      EXPECT_GE(width, 0.8F * advance);
      EXPECT_LE(width, 1.05F * advance);
      EXPECT_NEAR(static_cast<float>(ink->left + ink->right) / 2, r.x + r.width / 2, 1.5F);
    };
    check(p.layout.tab_rects[1], 18 * s);
    check(p.layout.item_rects[0], 28 * s);
  }
}

// Writes five pictures for each of the eight combinations of DPI, theme and direction. Nothing is
// compared with a stored image; the test fails only if painting, framing or encoding gives no
// result.
TEST(EmojiPanelPainting, PicturesToLookAt) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_PICTURES_DIR);
  std::filesystem::create_directories(folder);
  const auto write = [&](const Pixmap& picture, const std::string& file) {
    const auto png = encode_png(picture);
    ASSERT_TRUE(png);
    // Binary mode matters on Windows, where text mode would add a byte before every line feed in
    // the PNG data.
    std::ofstream(folder / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  };
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const bool dark : {false, true}) {
      for (const bool rtl : {false, true}) {
        EmojiPanelView view = probed_view(dpi, dark, rtl);
        view.cells = testdata::emoji_cells(200);
        // Thirty tabs of at least 29 px are wider than the 420 px panel, so the scroll of 40 set
        // below takes effect.
        view.tabs.assign(30, std::string(testdata::kGrinning));
        view.tabs[2] = "#";
        view.search_hint = rtl ? "بحث" : "Search emoji";
        view.search_focused = dpi == 144;
        view.tab_scroll = 40;
        view.scroll = 30;
        const std::string tail = std::to_string(dpi) + (dark ? "-dark" : "-light") + (rtl ? "-rtl" : "-ltr") + ".png";
        const Painted grid = paint(view);
        EmojiPanelView kaomoji = view;
        // Eight cells in four columns make two rows, which fit the grid, so the scroll of 30
        // copied from the grid view is clamped to 0.
        kaomoji.columns = 4;
        kaomoji.emoji_size = 13;
        kaomoji.cells = {"(^_^)", "(╯°□°)╯︵ ┻━┻", "¯\\_(ツ)_/¯", "(｡◕‿◕｡)", "ʕ•ᴥ•ʔ", "(ง'̀-'́)ง", "(T_T)", "m(_ _)m"};
        kaomoji.selected = 1;
        EmojiPanelView empty = view;
        empty.cells.clear();
        write(grid.picture, "emoji_panel-grid-" + tail);
        write(paint(kaomoji).picture, "emoji_panel-kaomoji-" + tail);
        write(paint(empty).picture, "emoji_panel-empty-" + tail);

        // The frame around the content, as the two windows lie on screen.
        const ToolWindowColors& c = view.colors;
        const auto frame =
            paint_panel_chrome(static_cast<float>(grid.layout.width), static_cast<float>(grid.layout.height),
                               std::round(12 * dpi / 96.0F), c.surface, c.border, dark, dpi);
        ASSERT_TRUE(frame);
        write(frame->first, "emoji_panel-chrome-" + tail);
        // Works on a copy, so the frame itself stays as it was written above.
        Pixmap screen = frame->first;
        const int m = static_cast<int>(frame->second);
        // The second part of the frame's result is the offset of the content from the frame
        // picture's corner. DestinationOver puts the grid behind what is already there, so it
        // shows only where the frame is not opaque and the frame's edge stays on top.
        draw_pixmap(screen, m, m, grid.picture, 1.0F, BlendMode::DestinationOver);
        write(screen, "emoji_panel-framed-" + tail);
      }
    }
  }
}

}  // namespace
}  // namespace tavn
