// SPDX-License-Identifier: Apache-2.0
// Reordering phrases by dragging a row's handle: where a drag starts, when it counts as a move,
// where it lands, the scrolling near the viewport's edge, and what a release, Esc or a lost
// capture do to phrases.tsv.
#include "window/phrase_drag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../layout/layout_differences.h"
#include "focus_test_support.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;
namespace layout_compare = settings_layout::layout_compare;

// The rectangle of the row that shows phrase n on the current page.
Rect phrase_rect(const SettingsWindowState& state, std::uint64_t phrase) {
  // The index into rows is also the index into row_rects. Only rows with a reorder handle are
  // compared, since reorder_index means nothing for the others.
  const auto& rows = state.page_models.at(state.current_page).rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].reorder && rows[r].reorder_index == phrase) return state.layout.row_rects.at(r);
  }
  ADD_FAILURE() << "no row for phrase " << phrase;
  return {};
}

// The phrase page at scale 1.5 over two pinned and three unpinned phrases, named p0 to p4.
class PhraseDragTest : public testing::FocusStateTest {
 protected:
  // The scale is set before use_phrases(), which lays the page out. The pixel figures in these
  // tests belong to scale 1.5; the window test, for instance, scrolls 14 pixels a step where 21
  // are expected here.
  void SetUp() override {
    FocusStateTest::SetUp();
    state_.scale = 1.5F;
    use_phrases(5);
  }
  // Replaces the list and then shows the page again, so that rows and rectangles match the new
  // phrases. The first two are pinned, which matters because pinned and unpinned phrases do not
  // mix in a drag.
  void use_phrases(std::size_t count) {
    std::vector<settings_model::PhraseItem> list;
    for (std::size_t i = 0; i < count; ++i) {
      list.push_back({"phrase " + std::to_string(i), "", i < 2, "p" + std::to_string(i)});
    }
    state_.page_data.phrases = std::move(list);
    show_page("phrase");
  }
  Rect row(std::uint64_t phrase) const { return phrase_rect(state_, phrase); }
  // A press on the middle of phrase n's handle.
  bool press_handle(std::uint64_t phrase) {
    // Calls the drag function on the state directly, with no window or mouse capture involved.
    // Four pixels in from the left edge is inside the handle zone of a left-to-right row.
    const Rect r = row(phrase);
    return begin_phrase_drag(state_, r.x + 4, r.y + r.height / 2);
  }
};

// The zone includes its first pixel and excludes its end: from r.x up to but not including r.x +
// 33, or from r.right() - 33 up to r.right() when the layout runs right to left. The cases sit on
// both sides of each inner border.
TEST_F(PhraseDragTest, TheHandleZoneIs33PixelsAtTheLeadingEdge) {
  const Rect r = row(3);
  const float mid = r.y + r.height / 2;
  struct Case {
    const char* what;
    bool rtl;
    float x;
    float y;
    bool started;
  };
  const Case cases[] = {
      {"the left edge", false, r.x, mid, true},
      {"the zone's last pixel", false, r.x + 32, mid, true},
      {"just past the zone", false, r.x + 33, mid, false},
      {"the row's middle", false, r.x + r.width / 2, mid, false},
      {"right to left: the right edge", true, r.right() - 1, mid, true},
      {"right to left: the zone's first pixel", true, r.right() - 33, mid, true},
      {"right to left: just before it", true, r.right() - 34, mid, false},
      {"right to left: the left edge", true, r.x, mid, false},
      {"the row's top line", false, r.x + 1, r.y, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A drag left by the case before would make has_value() true for a press that starts nothing.
    state_.phrase_drag.reset();
    // Only the flag is changed, without a new layout, so the row's rectangle stays the same and
    // just the zone's side switches.
    state_.layout.rtl = c.rtl;
    EXPECT_EQ(begin_phrase_drag(state_, c.x, c.y), c.started);
    ASSERT_EQ(state_.phrase_drag.has_value(), c.started);
    if (!c.started) continue;
    EXPECT_EQ(state_.phrase_drag->dragged_id, "p3");
    EXPECT_FALSE(state_.phrase_drag->moved);
    // A press alone picks no target; that comes with the first pointer update.
    EXPECT_EQ(state_.phrase_drag->target, std::nullopt);
  }
}

TEST_F(PhraseDragTest, NoDragWhereTheRowsCannotBeReordered) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas capture nothing.
    void (*arrange)(SettingsWindowState&);
  };
  const Case cases[] = {
      {"ordered by recent use", [](SettingsWindowState& s) { s.settings.phrase_recent_first = true; }},
      {"a dialog open", [](SettingsWindowState& s) { s.confirm_dialog = ConfirmDialog{}; }},
      {"a sheet open", [](SettingsWindowState& s) { s.active_sheet = OpenSheet{}; }},
      {"the list reloaded shorter", [](SettingsWindowState& s) { s.page_data.phrases.resize(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.settings.phrase_recent_first = false;
    state_.confirm_dialog.reset();
    state_.active_sheet.reset();
    use_phrases(5);
    // Applied after the page is laid out. In the last case the rows still show five phrases while
    // the list holds two, so the row for index 3 points past the end and the press has to be
    // refused without reading there.
    c.arrange(state_);
    EXPECT_FALSE(press_handle(3));
    EXPECT_FALSE(state_.phrase_drag.has_value());
  }
  // Undoes what the cases set, so that the check below fails to find a row only because of the
  // pointer's place.
  state_.confirm_dialog.reset();
  state_.active_sheet.reset();
  state_.settings.phrase_recent_first = false;
  use_phrases(5);
  const Rect viewport = state_.layout.body_rect;
  EXPECT_EQ(phrase_row_at(state_, viewport.x + 1, viewport.y - 1), std::nullopt) << "above the viewport";
}

TEST_F(PhraseDragTest, TheMoveThresholdIs6PixelsInEitherDirection) {
  const Rect r = row(3);
  const float x = r.x + 4;
  const float y = r.y + r.height / 2;
  struct Case {
    const char* what;
    float dx;
    float dy;
    bool moved;
  };
  const Case cases[] = {
      {"5 right", 5, 0, false}, {"5 up and 5 left", -5, -5, false}, {"6 right", 6, 0, true},
      {"6 up", 0, -6, true},    {"6 left", -6, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again over the drag of the case before replaces it, so moved is false at the start
    // of each case.
    ASSERT_TRUE(begin_phrase_drag(state_, x, y));
    update_phrase_drag(state_, x + c.dx, y + c.dy);
    EXPECT_EQ(state_.phrase_drag->moved, c.moved);
    EXPECT_FLOAT_EQ(state_.phrase_drag->current_x, x + c.dx);
    EXPECT_FLOAT_EQ(state_.phrase_drag->current_y, y + c.dy);
  }
  // Once moved it stays moved, even back at the start point.
  update_phrase_drag(state_, x, y);
  EXPECT_TRUE(state_.phrase_drag->moved);
}

TEST_F(PhraseDragTest, TheTargetAndItsSideFollowThePointer) {
  ASSERT_TRUE(press_handle(2));
  // These rectangles are taken once, which is fine as nothing scrolls during this test.
  const Rect r4 = row(4);
  const Rect r3 = row(3);
  struct Case {
    const char* what;
    float x;
    float y;
    // The flag says whether the drop goes after the phrase: false in the upper half, true from
    // exactly half the height on.
    std::optional<PhraseDropTarget> target;
  };
  const Case cases[] = {
      {"the top of p4", r4.x + 50, r4.y, PhraseDropTarget{"p4", false}},
      {"just above p4's half", r4.x + 50, r4.y + r4.height * 0.5F - 0.25F, PhraseDropTarget{"p4", false}},
      {"exactly half of p4", r4.x + 50, r4.y + r4.height * 0.5F, PhraseDropTarget{"p4", true}},
      {"p3's last line", r3.x + 50, r3.bottom() - 0.5F, PhraseDropTarget{"p3", true}},
      {"over itself", row(2).x + 50, row(2).y + 1, std::nullopt},
      {"over a pinned phrase", row(1).x + 50, row(1).y + 1, std::nullopt},
      {"outside every row", state_.layout.body_rect.x + 1, state_.layout.body_rect.bottom() - 1, std::nullopt},
  };
  // One drag runs through all cases, so those that expect no target also show that the target of
  // an earlier case is cleared, as when the pointer goes from p3 to the dragged phrase itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    update_phrase_drag(state_, c.x, c.y);
    EXPECT_EQ(state_.phrase_drag->target, c.target);
  }
  // A dragged phrase the list no longer holds drops nowhere.
  state_.phrase_drag->dragged_id = "gone";
  // This point over p4 gave a target above, so only the unknown id can be what prevents one here.
  update_phrase_drag(state_, r4.x + 50, r4.y + 1);
  EXPECT_EQ(state_.phrase_drag->target, std::nullopt);
}

// A phrase may land only among its own kind: pinned p0 gets a target over pinned p1 and none over
// unpinned p3.
TEST_F(PhraseDragTest, APinnedPhraseOverAnUnpinnedOneHasNoTargetAndMovesNothing) {
  const auto before = state_.page_data.phrases;
  ASSERT_TRUE(press_handle(0));
  const Rect r = row(3);
  update_phrase_drag(state_, r.x + 50, r.y + 2);
  EXPECT_EQ(state_.phrase_drag->target, std::nullopt);
  update_phrase_drag(state_, row(1).x + 50, row(1).y + 2);
  EXPECT_EQ(state_.phrase_drag->target, (PhraseDropTarget{"p1", false})) << "pinned among pinned";
  state_.toast_text = "before";
  // The result tells that a drag was ended, not that something moved. The release point lies over
  // p3, where there is no target, so list and toast stay as they were.
  EXPECT_TRUE(end_phrase_drag(state_, ClientPoint{r.x + 50, r.y + 2}));
  EXPECT_FALSE(state_.phrase_drag.has_value());
  EXPECT_EQ(state_.page_data.phrases, before);
  EXPECT_EQ(state_.toast_text, "before");
}

// Ending and cancelling both return false when there is no drag. Cancelling drops even a valid
// target, here p4, without touching the list, and a second cancel does no harm.
TEST_F(PhraseDragTest, EndingWithoutADragOrWithoutAPointMovesNothing) {
  EXPECT_FALSE(end_phrase_drag(state_, ClientPoint{1, 1}));
  EXPECT_FALSE(cancel_phrase_drag(state_));
  ASSERT_TRUE(press_handle(2));
  update_phrase_drag(state_, row(4).x + 50, row(4).y + 2);
  ASSERT_TRUE(state_.phrase_drag->target.has_value());
  const auto before = state_.page_data.phrases;
  EXPECT_TRUE(cancel_phrase_drag(state_));
  EXPECT_FALSE(state_.phrase_drag.has_value());
  EXPECT_EQ(state_.page_data.phrases, before);
  EXPECT_FALSE(cancel_phrase_drag(state_)) << "only once";
}

// Enough phrases for the page to scroll, scrolled a little down.
class PhraseAutoscrollTest : public PhraseDragTest {
 protected:
  void SetUp() override {
    PhraseDragTest::SetUp();
    use_phrases(40);
    ASSERT_GT(state_.layout.content_height, state_.layout.body_rect.height + 100);
  }
  // Begins at the top with a new layout, so that p2's handle is in view and its rectangle is
  // current. The detour by way of (0, 0) sets moved, which then stays set however close the final
  // point is to the press.
  void drag_to(float x, float y) {
    state_.scroll_offset = 0.0F;
    relayout(state_);
    ASSERT_TRUE(press_handle(2)) << row(2).y << " in " << state_.layout.body_rect.y << ".."
                                 << state_.layout.body_rect.bottom();
    update_phrase_drag(state_, 0, 0);  // far enough to count as a move
    update_phrase_drag(state_, x, y);
    ASSERT_TRUE(state_.phrase_drag->moved);
  }
};

TEST_F(PhraseAutoscrollTest, InTheTopBandTheListScrolls21PixelsAStepUntilTheTop) {
  const Rect viewport = state_.layout.body_rect;
  drag_to(viewport.x + 100, viewport.y + 35);  // the band is round(24 × 1.5) = 36 high
  // From 50 the steps are 29, 8 and then 0, because 8 - 21 is cut off at the top. The next call
  // changes nothing and returns false, which ends the loop.
  state_.scroll_offset = 50.0F;
  relayout(state_);
  std::vector<float> offsets;
  while (autoscroll_phrase_drag(state_)) {
    offsets.push_back(state_.scroll_offset);
    // Stops the loop if scrolling never reports that it has reached the top.
    ASSERT_LT(offsets.size(), 10U);
  }
  EXPECT_EQ(offsets, (std::vector<float>{29, 8, 0}));
  EXPECT_TRUE(state_.phrase_drag.has_value());
}

TEST_F(PhraseAutoscrollTest, InTheBottomBandItScrollsDownUntilTheEndAndTheTargetFollows) {
  const Rect viewport = state_.layout.body_rect;
  const float x = viewport.x + 100;
  // Thirty pixels above the bottom edge is inside the 36-pixel band.
  const float y = viewport.bottom() - 30;
  drag_to(x, y);
  const float most = state_.layout.content_height - viewport.height;
  // 193 is nine steps of 21 and a rest of 4, so the last step is a short one. The first step
  // leaves 172, and the loop below sees the others, ending with 4 and 0.
  state_.scroll_offset = most - 193.0F;
  relayout(state_);
  ASSERT_TRUE(autoscroll_phrase_drag(state_));
  EXPECT_FLOAT_EQ(state_.scroll_offset, most - 172.0F);
  // The row under the resting pointer changed with the scroll, and so did the target.
  const auto hit = phrase_row_at(state_, x, y);
  ASSERT_TRUE(hit.has_value());
  ASSERT_TRUE(state_.phrase_drag->target.has_value());
  EXPECT_EQ(state_.phrase_drag->target->phrase_id, hit->phrase->id);
  std::vector<float> rest;
  while (autoscroll_phrase_drag(state_)) {
    rest.push_back(most - state_.scroll_offset);
    ASSERT_LT(rest.size(), 20U);
  }
  EXPECT_EQ(rest, (std::vector<float>{151, 130, 109, 88, 67, 46, 25, 4, 0}));
}

TEST_F(PhraseAutoscrollTest, EachStepLeavesTheLayoutANewLayoutMakesThere) {
  const Rect viewport = state_.layout.body_rect;
  drag_to(viewport.x + 100, viewport.bottom() - 30);
  std::size_t steps = 0;
  while (autoscroll_phrase_drag(state_)) {
    // Copied before relayout() overwrites it. The scroll step has to leave rectangles equal to
    // those of a full layout at the same offset; otherwise hits and drop targets would be off
    // until the next layout.
    const settings_layout::PageLayout moved = state_.layout;
    const float offset = state_.scroll_offset;
    relayout(state_);
    const std::vector<std::string> differences = layout_compare::layout_differences(moved, state_.layout);
    EXPECT_TRUE(differences.empty()) << "at " << offset << layout_compare::first_differences(differences);
    // The new layout must not correct the offset, which shows that the step had already kept it in
    // range.
    EXPECT_EQ(state_.scroll_offset, offset);
    ASSERT_LT(++steps, 400U);
  }
  // Guards against a loop that ends at once and so compares next to nothing.
  EXPECT_GT(steps, 5U);
}

TEST_F(PhraseAutoscrollTest, NoScrollOutsideTheBandsTheViewportOrBeforeAMove) {
  const Rect viewport = state_.layout.body_rect;
  struct Case {
    const char* what;
    float y;
  };
  // Each point is just outside a limit or far from it: the top band covers 36 lines, so viewport.y
  // + 36 is the first one below it, and bottom() is already outside the viewport.
  const Case cases[] = {
      {"just below the top band", viewport.y + 36},
      {"the middle", viewport.y + viewport.height / 2},
      {"above the viewport", viewport.y - 1},
      {"below the viewport", viewport.bottom()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.phrase_drag.reset();
    drag_to(viewport.x + 100, c.y);
    // At 50 there is room to scroll both up and down, so a false result comes from the pointer's
    // place and not from having reached an end.
    state_.scroll_offset = 50.0F;
    EXPECT_FALSE(autoscroll_phrase_drag(state_));
    EXPECT_FLOAT_EQ(state_.scroll_offset, 50.0F);
  }
  state_.phrase_drag.reset();
  ASSERT_TRUE(press_handle(2));
  // Set directly, since update_phrase_drag() could mark the drag as moved. The point is in the top
  // band, so the missing move is the one thing that prevents scrolling.
  state_.phrase_drag->current_y = viewport.y + 1;
  state_.scroll_offset = 50.0F;
  EXPECT_FALSE(autoscroll_phrase_drag(state_)) << "a press that has not moved";
  state_.phrase_drag.reset();
  EXPECT_FALSE(autoscroll_phrase_drag(state_)) << "no drag";
}

}  // namespace
}  // namespace tavn::settings_window
