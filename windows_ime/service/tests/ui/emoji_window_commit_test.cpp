// SPDX-License-Identifier: Apache-2.0
// Picking from the emoji window: the text the session gets (with a closing mark when pair
// completion is on), the recents a pick changes, and the presses and keys that must not pick.
#include <gtest/gtest.h>

#include "emoji/emoji_recent.h"
#include "emoji_window_fixture.h"

namespace tavn {
namespace {

using testdata::CaptureResult;
using testdata::EmojiWindowTest;

constexpr const char* kSmile = "\U0001F642";

// Adds two mouse gestures to the shared fixture, choosing a tab and picking a cell. Both click the
// rectangles the window last painted, so what they aim at has to be scrolled into view first.
class EmojiWindowCommit : public EmojiWindowTest {
 protected:
  void show_tab(EmojiTabKind kind) {
    const std::optional<std::uint64_t> at = tab_position(kind);
    ASSERT_TRUE(at);
    ASSERT_LT(*at, window().tab_rects.size());
    // A tab past the strip's end comes into view as the wheel turns over the strip.
    const auto shown_whole = [&] {
      // A width of 0 means the tab is not painted. One cut off at either edge does not count
      // either, so the click lands on a tab that shows completely.
      const PanelRect& r = window().tab_rects[*at];
      return r.width > 0.0F && r.x >= 0.0F && r.x + r.width <= static_cast<float>(window().pixmap_width);
    };
    // The limit of 20 turns keeps a tab that never comes into view from looping forever; the check
    // after the click then fails instead.
    for (int turn = 0; turn < 20 && !shown_whole(); ++turn) {
      // The wheel acts on what lies under the pointer, so the pointer goes to the strip before
      // each turn. The first tab may have scrolled out by then, and any painted tab serves in its
      // place.
      move_mouse(screen_point(window().tab_rects[0].width > 0.0F ? window().tab_rects[0] : visible_tab()));
      pump();
      wheel(-120);
      pump();
    }
    click_at(window().tab_rects[*at]);
    ASSERT_EQ(view().tab.kind, kind);
  }
  PanelRect visible_tab() {
    for (const PanelRect& r : window().tab_rects) {
      if (r.width > 0.0F) return r;
    }
    return PanelRect{};
  }
  // The cell's text picked with the mouse, after the grid scrolled it into view.
  void pick(std::string_view text) {
    const std::optional<std::uint64_t> cell = cell_of(text);
    ASSERT_TRUE(cell) << text;
    // The selection is set directly, and reveal_selected makes the next render scroll to it.
    // Rendering right away refreshes item_rects; without it the click would use rectangles from
    // before the scroll.
    window().panel.emoji->selected = *cell;
    window().reveal_selected = true;
    render_emoji_window(window());
    ASSERT_LT(*cell, window().item_rects.size());
    ASSERT_GT(window().item_rects[*cell].width, 0.0F) << "scrolled out of view";
    click_at(window().item_rects[*cell]);
  }
};

TEST_F(EmojiWindowCommit, AnOpeningMarkGetsItsClosingMarkWhenPairCompletionIsOn) {
  struct Case {
    const char* text;
    EmojiTabKind tab;
    bool pair_complete;
    std::string committed;
    // How far the caret steps back after the commit: 1 after "()" puts it between the two marks.
    std::uint32_t caret_back;
  };
  // The same "(" with the setting on and off shows that the setting decides, and the smiley shows
  // that a text without a closing mark passes unchanged even with it on.
  const Case cases[] = {
      {"(", EmojiTabKind::Symbols, true, "()", 1},
      {"(", EmojiTabKind::Symbols, false, "(", 0},
      {"【", EmojiTabKind::Symbols, true, "【】", 1},
      {kSmile, EmojiTabKind::Group, true, kSmile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.pair_complete ? " pairs" : " alone"));
    Settings s = settings();
    s.pair_complete = c.pair_complete;
    set_settings(s);
    open();
    // The window opens on a group or on the recent tab, depending on the recents, so the tab is
    // changed only when it differs from the wanted one.
    if (c.tab != view().tab.kind) show_tab(c.tab);
    pick(c.text);
    EXPECT_FALSE(window().visible);
    // Reading the results also empties the session's queue, so the next pass can use the same
    // capture number and still find exactly one.
    const std::vector<CaptureResult> got = results();
    ASSERT_EQ(got.size(), 1U);
    EXPECT_TRUE(got[0].commit);
    EXPECT_EQ(got[0].text, c.committed);
    EXPECT_EQ(got[0].caret_back, c.caret_back);
  }
}

TEST_F(EmojiWindowCommit, AKaomojiFromItsTabLeavesTheRecentsAndASearchedPickGoesFirst) {
  // The list starts with one known entry, so a kaomoji that was recorded would show up as a second
  // one.
  ASSERT_TRUE(write_emoji_recents(recents_file(), EmojiRecents{"\U0001F43B"}));
  open();
  show_tab(EmojiTabKind::Kaomoji);
  ASSERT_FALSE(view().items.empty());
  pick(view().items.front());
  EXPECT_EQ(read_emoji_recents(recents_file()), (EmojiRecents{"\U0001F43B"}));

  open(kCapture + 1);
  type(u"smile");
  ASSERT_FALSE(view().items.empty());
  // Copied, because it is compared after the pick has closed the window.
  const std::string found = view().items.front();
  pick(found);
  EXPECT_EQ(read_emoji_recents(recents_file()), (EmojiRecents{found, "\U0001F43B"}));
}

TEST_F(EmojiWindowCommit, IncognitoWritesNoRecents) {
  Settings s = settings();
  s.incognito = true;
  set_settings(s);
  open();
  type(u"smile");
  ASSERT_FALSE(view().items.empty());
  pick(view().items.front());
  // The commit still arrives, so the missing file below means that nothing was recorded, not that
  // nothing was picked.
  EXPECT_EQ(results().size(), 1U);
  // Checks for the file itself, since even an empty list written out would be a trace.
  EXPECT_FALSE(std::filesystem::exists(recents_file()));
}

TEST_F(EmojiWindowCommit, APressMovedAwayAndBackBeforeItsReleaseCommitsNothing) {
  open();
  ASSERT_GT(window().item_rects.size(), 2U);
  const WindowPoint first = screen_point(window().item_rects[0]);
  const WindowPoint second = screen_point(window().item_rects[1]);
  move_mouse(first);
  pump();
  mouse_down(MouseButton::Left);
  pump();
  // The press only marks the cell; the pick waits for the release. Leaving the cell has to drop
  // that mark, and coming back must not restore it.
  ASSERT_TRUE(window().pressed_cell);
  move_mouse(second);
  pump();
  move_mouse(first);
  pump();
  mouse_up(MouseButton::Left);
  pump();
  EXPECT_TRUE(window().visible);
  EXPECT_TRUE(results().empty());
  // A plain click still picks.
  click_at(window().item_rects[0]);
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(results().size(), 1U);
}

TEST_F(EmojiWindowCommit, EnterPicksTheSelectedCellAndEscCancels) {
  open();
  key(kVkRight);  // without Ctrl the box's caret moves, not the selection
  EXPECT_EQ(view().selected, 0U);
  // Ctrl is held only around the arrow key and is up again before Enter is pressed.
  key_down(kVkControl);
  key(kVkRight);
  key_up(kVkControl);
  pump();
  EXPECT_EQ(view().selected, 1U);
  // Read before Enter, which closes the window.
  const std::string second = view().items[1];
  key(kVkReturn);
  std::vector<CaptureResult> got = results();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_TRUE(got[0].commit);
  EXPECT_EQ(got[0].text, second);

  open(kCapture + 1);
  key(kVkEscape);
  got = results();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_FALSE(got[0].commit);
}

TEST_F(EmojiWindowCommit, KeysDuringAnInputMethodsCompositionGoToTheBox) {
  open();
  const WindowHandle box = window().search_box;
  ASSERT_EQ(get_focus(), box);
  (void)send_message(box, kWmImeStartComposition, 0, 0);
  EXPECT_TRUE(window().composing);
  // Outside a composition these three keys would move the selection, commit and cancel. The three
  // checks that follow cover them in turn.
  key(kVkDown);
  key(kVkReturn);
  key(kVkEscape);
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(view().selected, 0U);
  EXPECT_TRUE(results().empty());
  (void)send_message(box, kWmImeEndComposition, 0, 0);
  EXPECT_FALSE(window().composing);
  key(kVkDown);
  // Down works again once the composition has ended, and moves by one row of ten cells, from 0 to
  // 10.
  EXPECT_EQ(view().selected, 10U);
}

TEST_F(EmojiWindowCommit, TheCloseButtonCancelsAndTheHeaderDragsTheWindow) {
  open();
  const auto close = std::find_if(window().hits.begin(), window().hits.end(), [](const PanelHit& h) {
    return h.kind == static_cast<std::uint8_t>(PanelButtonKind::Close);
  });
  ASSERT_NE(close, window().hits.end());
  ASSERT_TRUE(window().header_rect);
  const PanelRect header = *window().header_rect;
  // Painted rectangles are relative to the window while the hit test takes screen coordinates, so
  // the window's corner is added to the header's.
  const WindowRect at = get_window_rect(window().window).value_or(WindowRect{});
  // A header point away from the close button: left of it, or right of it in a right-to-left look.
  const WindowPoint drag{at.left + static_cast<std::int32_t>(header.x) + 4,
                         at.top + static_cast<std::int32_t>(header.y + header.height / 2)};
  // Answering caption lets the system do the dragging, with no mouse handling in the window
  // itself.
  EXPECT_EQ(send_message(window().window, kWmNcHitTest, 0, make_point_lparam(drag.x, drag.y)), kHtCaption);
  const WindowPoint on_close = screen_point(close->rect);
  // The button has to answer client: as a caption it would start a drag and its click would not
  // reach the window.
  EXPECT_EQ(send_message(window().window, kWmNcHitTest, 0, make_point_lparam(on_close.x, on_close.y)), kHtClient);
  click_at(close->rect);
  EXPECT_FALSE(window().visible);
  const std::vector<CaptureResult> got = results();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_FALSE(got[0].commit);
}

}  // namespace
}  // namespace tavn
