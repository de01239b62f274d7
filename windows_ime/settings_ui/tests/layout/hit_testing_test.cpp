// SPDX-License-Identifier: Apache-2.0
// Hit testing over layouts built by hand: an 800 × 600 window at scale 1 with a 224-pixel
// navigation column, the caption buttons at the top right and the viewport below the 32-pixel
// caption strip; or the same window with a sheet open.
#include "layout/hit_testing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavn::settings_layout {
namespace {

// Takes sub last, though HitItem itself holds it before rect, so that the many items without a sub
// can leave it at 0.
HitItem item(HitKind kind, std::uint64_t row, Rect rect, std::uint64_t sub = 0) { return {kind, row, sub, rect}; }

// Builds the plain window with three navigation entries, 38 high each, at y = 80, 118 and 156, so
// the last ends at 194. The viewport starts where the column ends (x = 224) and where the caption
// strip ends (y = 32). The cases below lie on or just beside these edges, so moving one figure
// here changes their answers.
PageLayout window_frame() {
  PageLayout layout;
  layout.caption_buttons = {Rect{662, 0, 46, 32}, Rect{708, 0, 46, 32}, Rect{754, 0, 46, 32}};
  layout.nav_rect = {0, 0, 224, 600};
  layout.body_rect = {224, 32, 576, 568};
  // Equals the top of the first entry. Above it the navigation column drags the window, even below
  // the 32-pixel strip.
  layout.nav_top = 80.0F;
  for (std::uint64_t page = 0; page < 3; ++page) {
    layout.frame_items.push_back(item(HitKind::NavHit, page, {0, 80.0F + 38.0F * static_cast<float>(page), 224, 38}));
  }
  return layout;
}

// A sheet's layout: no navigation, the panel as body.
PageLayout sheet_frame() {
  // The body starts 40 below the panel's top, which leaves a header band from y = 100 to 140 that
  // belongs to the sheet but not to the body. The close button of the hit tests lies in that band.
  PageLayout layout;
  layout.caption_buttons = {Rect{662, 0, 46, 32}, Rect{708, 0, 46, 32}, Rect{754, 0, 46, 32}};
  layout.sheet_rect = Rect{100, 100, 600, 400};
  layout.body_rect = {100, 140, 600, 360};
  layout.nav_top = 80.0F;  // left from a frame: a sheet ignores it
  return layout;
}

// One point of the window and whether pressing there drags the window.
struct DragCase {
  const char* name;
  float x;
  float y;
  bool drags;
};

// Two areas drag: the strip above y = 32 apart from its buttons, and the navigation column above
// nav_top. Edges belong to the area that starts there: y = 79.5 still drags and y = 80 is the
// first entry. At y = 60 the point x = 10 drags, while x = 300 is already in the body. Negative
// coordinates never drag, even beside an area that does.
TEST(CaptionHitTest, WithoutSheet) {
  const PageLayout layout = window_frame();
  const DragCase cases[] = {
      {"navigation column above the entries", 10, 10, true},
      {"just above the first entry", 10, 79.5F, true},
      {"the first entry", 10, 80, false},
      {"below the caption strip, still above the entries", 10, 60, true},
      {"strip above the body", 300, 10, true},
      {"last pixel row of the strip", 300, 31.5F, true},
      {"the body's top row", 300, 32, false},
      {"beside the nav at the height of its band", 300, 60, false},
      {"the body", 400, 300, false},
      {"minimize", 670, 10, false},
      {"maximize", 710, 31, false},
      {"close", 799, 0, false},
      {"left of the buttons", 661.5F, 10, true},
      {"negative x", -1, 10, false},
      {"negative y", 10, -0.5F, false},
      {"negative both", -5, -5, false},
  };
  for (const DragCase& c : cases) EXPECT_EQ(caption_hit_test(layout, c.x, c.y), c.drags) << c.name;
}

// With a sheet open just the strip beside the buttons drags. The point (10, 60) drags in the plain
// window and must not here, although nav_top is still 80.
TEST(CaptionHitTest, WithSheetOpen) {
  const PageLayout layout = sheet_frame();
  const DragCase cases[] = {
      {"top left corner", 0, 0, true},
      {"any x of the band", 400, 31.5F, true},
      {"below the buttons' bottom", 400, 32, false},
      {"where a frame's nav would drag", 10, 60, false},
      {"the panel's header", 400, 110, false},
      {"the panel", 400, 300, false},
      {"minimize", 662, 0, false},
      {"maximize", 730, 16, false},
      {"close", 790, 20, false},
      {"negative x", -0.5F, 10, false},
  };
  for (const DragCase& c : cases) EXPECT_EQ(caption_hit_test(layout, c.x, c.y), c.drags) << c.name;
}

// Which item a point finds: an index into the layout's items, its frame items (nav), its pinned
// item, or nothing.
struct Found {
  // A Found written as {} means that the point hits nothing, which is how the tables below spell a
  // miss.
  enum Where { Nothing, Items, Nav, Pinned } where = Nothing;
  // Counts within the list that where names; it has no meaning for Pinned and Nothing.
  std::size_t index = 0;
};

// Turns an expectation into the address of the item inside this very layout. hit_test returns a
// pointer too, so the comparison is by identity and tells apart two items with equal contents. The
// index isn't checked: a case must name an item that exists.
const HitItem* resolve(const PageLayout& layout, Found found) {
  switch (found.where) {
    case Found::Items:
      return &layout.items[found.index];
    case Found::Nav:
      return &layout.frame_items[found.index];
    case Found::Pinned:
      // The address of the item inside the optional, which must hold one.
      return &*layout.pinned_item;
    case Found::Nothing:
      break;
  }
  return nullptr;
}

struct PointCase {
  const char* name;
  float x;
  float y;
  Found found;
};

// Resolves each expectation afresh, so a test may add or erase items between two calls without
// leaving a stale pointer behind.
void expect_hits(const PageLayout& layout, std::initializer_list<PointCase> cases) {
  for (const PointCase& c : cases) EXPECT_EQ(hit_test(layout, c.x, c.y), resolve(layout, c.found)) << c.name;
}

// Rules for a page: a navigation entry comes before the page's items, a later item before an
// earlier one, and a page item counts just where it lies inside the body. Right edges are
// exclusive: item 1 spans x = 350 to 450, and 450 misses it.
TEST(HitTest, PageItems) {
  PageLayout layout = window_frame();
  layout.items.push_back(item(HitKind::ButtonHit, 1, {300, 100, 100, 50}));  // 0
  layout.items.push_back(item(HitKind::OptionHit, 2, {350, 120, 100, 50}, 3));  // 1, over 0
  layout.items.push_back(item(HitKind::ButtonHit, 4, {300, 10, 50, 15}));  // 2, in the caption strip
  // Spans x = 150 to 350 across the body's left edge at 224. So x = 230 finds it and x = 200 does
  // not; y = 210 is below the last of the three stacked entries, so nothing else answers there.
  layout.items.push_back(item(HitKind::FieldHit, 5, {150, 200, 200, 30}));  // 3, reaching into the nav
  // Frame item 3, after the three of window_frame. It ends at x = 324 and the page item under it
  // at 330, which leaves x = 326 to the page item alone.
  layout.frame_items.push_back(item(HitKind::NavHit, 3, {224, 400, 100, 38}));  // reaching into the body
  layout.items.push_back(item(HitKind::RowHit, 6, {230, 400, 100, 38}));  // 4, under that entry
  expect_hits(layout, {
                          {"an item alone", 310, 110, {Found::Items, 0}},
                          {"the later of two overlapping items", 360, 130, {Found::Items, 1}},
                          {"the later item only", 440, 160, {Found::Items, 1}},
                          {"the right edge is outside", 450, 130, {}},
                          {"an item outside the body", 310, 12, {}},
                          {"the body part of an item", 230, 210, {Found::Items, 3}},
                          {"the nav part of the same item", 200, 210, {}},
                          {"a nav entry", 100, 90, {Found::Nav, 0}},
                          {"a nav entry over a page item", 250, 410, {Found::Nav, 3}},
                          {"the page item beside the entry", 326, 410, {Found::Items, 4}},
                          {"empty body", 600, 500, {}},
                          {"the caption buttons", 760, 10, {}},
                      });
}

// The pinned item wins over the page items but is bound to the body like them: it starts at y =
// 20, yet y = 25 finds nothing because the body starts at 32.
TEST(HitTest, PinnedItemComesBeforeThePageItems) {
  PageLayout layout = window_frame();
  layout.items.push_back(item(HitKind::SideButtonHit, 1, {300, 300, 200, 100}));
  layout.pinned_item = item(HitKind::FieldHit, 2, {250, 20, 150, 300});
  expect_hits(layout, {
                          {"pinned over an item", 350, 310, {Found::Pinned}},
                          {"the item beside it", 450, 350, {Found::Items, 0}},
                          {"pinned alone in the body", 260, 40, {Found::Pinned}},
                          {"pinned outside the body", 260, 25, {}},
                      });
}

// Outside the body a sheet answers for one thing, the button of its close row. Both the row and
// the kind must match, so another row's button and the close row's side button are missed. Where
// two such buttons overlap the earlier wins, the reverse of the order inside the body: x = 680
// lies in items 2 and 3 and finds 2.
TEST(HitTest, SheetCloseButtonOutsideTheBody) {
  PageLayout layout = sheet_frame();
  layout.close_row = 4;
  layout.items.push_back(item(HitKind::ButtonHit, 3, {600, 108, 24, 24}));     // 0: another row's button
  layout.items.push_back(item(HitKind::SideButtonHit, 4, {630, 108, 24, 24}));  // 1: the row, other kind
  layout.items.push_back(item(HitKind::ButtonHit, 4, {666, 108, 24, 24}));      // 2: the close button
  layout.items.push_back(item(HitKind::ButtonHit, 4, {660, 108, 24, 24}));      // 3: a later one over it
  layout.items.push_back(item(HitKind::SwitchHit, 7, {200, 200, 300, 40}));     // 4: in the body
  expect_hits(layout, {
                          {"the close button", 680, 120, {Found::Items, 2}},
                          {"the first close item wins outside the body", 670, 120, {Found::Items, 2}},
                          {"a later close item where it is alone", 662, 120, {Found::Items, 3}},
                          {"another row's button outside the body", 610, 120, {}},
                          {"the close row's item of another kind", 640, 120, {}},
                          {"a body item", 250, 210, {Found::Items, 4}},
                      });
  // The items stay as they are, so the miss that follows shows that close_row alone let the
  // header's button through.
  layout.close_row.reset();
  expect_hits(layout, {{"no close row", 680, 120, {}}});
}

// A RowHit of a row listed in recents.rows counts just inside the list's viewport, here y = 200 to
// 400. A recent scrolled out of it doesn't block what lies beneath: at y = 160 item 1 is the later
// one, but the search goes on to item 0. At y = 195 item 2 is there but cut off, and no other item
// covers the point.
TEST(HitTest, RecentsScrolledOutOfTheirViewport) {
  PageLayout layout = window_frame();
  RecentsLayout recents;
  recents.rows = {5, 6};
  recents.viewport = {560, 200, 240, 200};
  layout.items.push_back(item(HitKind::RowHit, 9, {560, 150, 240, 40}));       // 0: not a recent
  layout.items.push_back(item(HitKind::RowHit, 5, {560, 150, 240, 40}));       // 1: scrolled above
  layout.items.push_back(item(HitKind::RowHit, 6, {560, 190, 240, 40}));       // 2: half in view
  layout.items.push_back(item(HitKind::SideButtonHit, 5, {760, 60, 30, 30}));  // 3: a recent's other item
  layout.inner_scroll = recents;
  expect_hits(layout, {
                          {"a recent above the viewport", 600, 160, {Found::Items, 0}},
                          {"a recent's part above the viewport", 600, 195, {}},
                          {"the same recent inside the viewport", 600, 210, {Found::Items, 2}},
                          {"other kinds count anywhere", 770, 70, {Found::Items, 3}},
                      });
  // Shifts the indices down by one: the scrolled recent is now item 0 and has nothing beneath it.
  layout.items.erase(layout.items.begin());
  expect_hits(layout, {{"nothing under the scrolled recent", 600, 160, {}}});
  // Without an inner list its rows are ordinary again, so the same point now finds the item it
  // missed before.
  layout.inner_scroll.reset();
  expect_hits(layout, {{"without the translate page's list", 600, 160, {Found::Items, 0}}});
}

// The answer is a row number, which is the icon's index in tip_icons. Overlaps go to the earlier
// row, unlike the page items: x = 310 lies in the icons of rows 1 and 2 and gives 1.
TEST(TipIconAt, TheEarlierRowOfOverlappingIconsAndOnlyInsideTheViewport) {
  PageLayout layout = window_frame();
  // The empty first entry keeps index and row in step. The last icon spans y = 20 to 36 across the
  // viewport's top at 32, so that its hidden part can be probed at y = 25.
  layout.tip_icons = {std::nullopt, Rect{300, 100, 16, 16}, Rect{308, 100, 16, 16}, Rect{300, 20, 16, 16}};
  struct Case {
    const char* name;
    float x, y;
    std::optional<std::uint64_t> row;
  };
  const Case cases[] = {
      {"one icon", 302, 105, 1},
      {"where two overlap", 310, 105, 1},
      {"the later one alone", 320, 105, 2},
      {"the right edge is outside", 324, 105, std::nullopt},
      {"beside the icons", 400, 105, std::nullopt},
      {"an icon above the viewport", 305, 25, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tip_icon_at(layout, c.x, c.y), c.row) << c.name;
}

}  // namespace
}  // namespace tavn::settings_layout
