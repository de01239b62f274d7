// SPDX-License-Identifier: Apache-2.0
// Scrolling a focused item into view: the page by the least that shows it, nothing for an item
// already centred in view or for the page's marked item, and the translate page's recents list by
// itself, clamped to how far it goes.
#include <gtest/gtest.h>

#include <string>

#include "focus_test_support.h"
#include "model/translate_page.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;
using testing::FocusStateTest;

class ScrollIntoView : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    // Forty rows: far more than the viewport shows.
    show_pages({testing::plain_page("long", "Long", 40)}, 0);
    viewport_ = state_.layout.body_rect;
    most_ = state_.layout.content_height - viewport_.height;
    ASSERT_GT(most_, 500.0F);
  }
  Rect viewport_;
  float most_ = 0.0F;
};

TEST_F(ScrollIntoView, ThePageMovesByTheLeastThatShowsTheItem) {
  const float top = viewport_.y;
  const float bottom = viewport_.bottom();
  const float x = viewport_.x + 20;
  struct Case {
    const char* what;
    float offset_before;
    Rect rect;
    float offset_after;
  };
  const Case cases[] = {
      {"above the viewport: its top comes to the viewport's top", 300, {x, top - 50, 200, 40}, 250},
      {"partly above, centre below the top edge: in view", 300, {x, top - 10, 200, 40}, 300},
      {"below the viewport: its bottom comes to the viewport's bottom", 0, {x, bottom + 20, 200, 40}, 60},
      {"centred inside: no scroll", 100, {x, top + 100, 200, 40}, 100},
      {"centre on the bottom edge counts as outside", 0, {x, bottom - 20, 200, 40}, 20},
      {"centre outside to the side, inside from top to bottom: nothing to scroll", 100,
       {viewport_.x - 500, top + 10, 40, 40}, 100},
      {"far above: no further than the top", 40, {x, top - 400, 200, 40}, 0},
      {"far below: no further than the end", 0, {x, bottom + 1e6F, 200, 40}, most_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.scroll_offset = c.offset_before;
    relayout(state_);
    ASSERT_FLOAT_EQ(state_.scroll_offset, c.offset_before);
    EXPECT_FLOAT_EQ(scroll_into_view(state_, c.rect), c.offset_after);
    EXPECT_FLOAT_EQ(state_.scroll_offset, c.offset_after);
  }
}

TEST_F(ScrollIntoView, ANewOffsetIsLaidOut) {
  const std::string last = "row.39";
  const auto target_before = target(last);
  ASSERT_TRUE(target_before.has_value());
  ASSERT_GT(target_before->rect.bottom(), viewport_.bottom());
  (void)scroll_into_view(state_, target_before->rect);
  const auto target_after = target(last);
  ASSERT_TRUE(target_after.has_value());
  EXPECT_FLOAT_EQ(target_after->rect.bottom(), viewport_.bottom()) << "the layout follows the offset";
}

TEST_F(ScrollIntoView, TheMarkedItemStaysWhereItIs) {
  const Rect marked{viewport_.x + 20, viewport_.bottom() + 300, 200, 40};
  state_.layout.pinned_item = settings_layout::HitItem{settings_layout::HitKind::SideButtonHit, 0, 0, marked};
  EXPECT_FLOAT_EQ(scroll_into_view(state_, marked), 0.0F);
  Rect other = marked;
  other.x += 1;
  EXPECT_GT(scroll_into_view(state_, other), 0.0F) << "only that rectangle exactly";
}

class RecentsScroll : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    settings_model::PageData data;
    for (int i = 0; i < 30; ++i) data.translate_recents.push_back({"src " + std::to_string(i), "dst"});
    show_pages({settings_model::build_translate_page(ui_string_tables(UiLanguage::En), data)}, 0);
    ASSERT_TRUE(state_.layout.inner_scroll.has_value());
    list_ = state_.layout.inner_scroll->viewport;
    range_ = state_.layout.inner_scroll->scroll_range;
    ASSERT_GT(range_, 100.0F);
  }
  // The rectangle of the recents row's item.
  Rect entry(std::size_t n) const {
    const std::uint64_t row = state_.layout.inner_scroll->rows.at(n);
    for (const auto& item : state_.layout.items) {
      if (item.row == row) return item.rect;
    }
    ADD_FAILURE() << "no item for recents entry " << n;
    return {};
  }
  Rect list_;
  float range_ = 0.0F;
};

TEST_F(RecentsScroll, TheListScrollsByItselfAndKeepsItsClampedOffset) {
  const float page_offset = state_.scroll_offset;
  // Below the list's end: its bottom comes to the list's bottom.
  const Rect below = entry(state_.layout.inner_scroll->rows.size() - 1);
  ASSERT_GT(below.bottom(), list_.bottom());
  const float wanted = below.bottom() - list_.bottom();
  EXPECT_FLOAT_EQ(scroll_into_view(state_, below), page_offset) << "the page does not move";
  ASSERT_LE(wanted, range_) << "the last entry's bottom is the list's end";
  EXPECT_NEAR(state_.inner_scroll_offset, wanted, 1e-3F);
  EXPECT_FLOAT_EQ(state_.layout.inner_scroll->scroll_offset, state_.inner_scroll_offset);
  EXPECT_NEAR(entry(state_.layout.inner_scroll->rows.size() - 1).bottom(), list_.bottom(), 1e-3F);

  // Above it again: its top comes to the list's top.
  const Rect above = entry(0);
  ASSERT_LT(above.y, list_.y);
  (void)scroll_into_view(state_, above);
  EXPECT_NEAR(state_.inner_scroll_offset, 0.0F, 1e-3F);
  EXPECT_NEAR(entry(0).y, list_.y, 1e-3F);
}

TEST_F(RecentsScroll, AKeptOffsetPastTheEndIsClampedEvenWithNothingToMove) {
  // The kept offset may lie past the list's end (the list got shorter); an entry in view still
  // brings it back within the list.
  const Rect shown = entry(0);
  state_.inner_scroll_offset = range_ + 500.0F;
  ASSERT_GE(shown.y, list_.y);
  (void)scroll_into_view(state_, shown);
  EXPECT_FLOAT_EQ(state_.inner_scroll_offset, range_);
}

}  // namespace
}  // namespace tavn::settings_window
