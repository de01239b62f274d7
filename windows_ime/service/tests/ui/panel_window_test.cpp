// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "panel_window_fixture.h"
#include "platform/window_system/window_geometry.h"
#include "ui/candidate_placement.h"
#include "ui/panel_action_buttons.h"
#include "ui/panel_hit_test.h"

namespace tavn {
namespace {

using testdata::PanelWindowTest;

std::vector<std::uint8_t> hit_kinds(const ToolPanelLayout& layout) {
  std::vector<std::uint8_t> kinds;
  for (const PanelHit& hit : layout.hits) kinds.push_back(hit.kind);
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

TEST_F(PanelWindowTest, TheClipboardPanelTakesTheWindowWithItsCardBesideTheCaret) {
  open_clipboard(testdata::clips_of_every_age());
  update_candidate_window(state_);

  ASSERT_NE(painted(), nullptr);
  EXPECT_EQ(painted()->item_rects.size(), 4U);
  const std::optional<WindowFrame> frame = window_frame(host_);
  ASSERT_TRUE(frame.has_value());
  EXPECT_TRUE(frame->visible);
  // The card's corner sits where a candidate list's would, its shadow inset around it.
  const PlacementScale scale = placement_scale(96);
  EXPECT_EQ(frame->position, (WindowPoint{100 - scale.inset, 200 + 20 + scale.gap - scale.inset}));
  EXPECT_EQ(static_cast<std::int32_t>(frame->image.width), state_.width);
  EXPECT_TRUE(state_.shown);
}

TEST_F(PanelWindowTest, ACaretNearTheBottomPutsTheCardAboveIt) {
  set_caret(CaretPlacement{100, 1000, 2, 20, 96, false});
  open_clipboard(testdata::clips_of_every_age());
  update_candidate_window(state_);
  const std::optional<WindowFrame> frame = window_frame(host_);
  ASSERT_TRUE(frame.has_value());
  const PlacementScale scale = placement_scale(96);
  const std::int32_t card_height = state_.height - 2 * scale.inset;
  EXPECT_EQ(frame->position.y + scale.inset, 1000 - scale.gap - card_height);
}

TEST_F(PanelWindowTest, TheFooterOffersClearOrTheConfirmationAndThePhraseHeaderItsButtons) {
  open_clipboard(testdata::clips_of_every_age());
  update_candidate_window(state_);
  ASSERT_NE(painted(), nullptr);
  EXPECT_EQ(hit_kinds(*painted()), (std::vector<std::uint8_t>{0, 3}));

  state_.confirm_clear_mode = true;
  update_candidate_window(state_);
  EXPECT_EQ(hit_kinds(*painted()), (std::vector<std::uint8_t>{0, 4, 5}));

  open_phrases(testdata::three_phrases());
  update_candidate_window(state_);
  EXPECT_EQ(hit_kinds(*painted()), (std::vector<std::uint8_t>{0, 1, 2}));
}

TEST_F(PanelWindowTest, APanelReplacesTheHudAndHidesWhenItCannotBePainted) {
  state_.hud.shown = true;
  state_.hud.texts = {"录音中"};
  open_phrases(testdata::three_phrases());
  update_candidate_window(state_);
  EXPECT_FALSE(state_.hud.shown);
  EXPECT_TRUE(state_.hud.texts.empty());
  ASSERT_NE(painted(), nullptr);

  // No fonts to paint with: nothing shows.
  state_.fonts.reset();
  update_candidate_window(state_);
  EXPECT_EQ(painted(), nullptr);
  EXPECT_FALSE(state_.shown);
}

TEST_F(PanelWindowTest, AnOpenEmojiWindowHidesTheHostEvenWithCandidates) {
  {
    auto state = ui_->state.lock();
    (*state)->candidate_view.shown = true;
    (*state)->candidate_view.items = {Cand{"你好", 0.0, "", std::nullopt}};
    (*state)->candidate_view.entries = {CandidateEntry{"你好"}};
  }
  update_candidate_window(state_);
  ASSERT_TRUE(state_.shown);
  state_.emoji_window = std::make_unique<EmojiWindowState>();
  state_.emoji_window->visible = true;
  update_candidate_window(state_);
  EXPECT_FALSE(state_.shown);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(state_.layout));
}

TEST_F(PanelWindowTest, RevealSelectedIsUsedOnceAndTheScrollIsKeptAsThePainterClampedIt) {
  std::vector<ClipItem> many;
  for (int i = 0; i < 40; ++i) many.push_back(ClipItem{"第 " + std::to_string(i) + " 条", testdata::kPanelNow, false, {}});
  open_clipboard(many);
  state_.panel.clip_selected = 39;
  state_.reveal_selected = true;
  update_candidate_window(state_);
  EXPECT_FALSE(state_.reveal_selected);
  ASSERT_NE(painted(), nullptr);
  EXPECT_GT(state_.panel_scroll, 0.0F);
  EXPECT_FLOAT_EQ(state_.panel_scroll, painted()->max_scroll);

  state_.panel_scroll = 1e6F;
  update_candidate_window(state_);
  EXPECT_FLOAT_EQ(state_.panel_scroll, painted()->max_scroll);
}

TEST_F(PanelWindowTest, ThePresentationFailingLeavesWindowAndLayoutAsTheyWere) {
  open_clipboard(testdata::clips_of_every_age());
  script_call_failure(FailingCall::UpdateLayeredWindow, 8);
  update_candidate_window(state_);
  EXPECT_EQ(painted(), nullptr);
  EXPECT_FALSE(state_.shown);
  EXPECT_TRUE(log_.lines(LogLevel::Error).empty());
}

TEST_F(PanelWindowTest, TheSelectedRowsActionsBecomeNamedNativeButtonsKeptWhileTheyStay) {
  open_phrases(testdata::three_phrases());
  update_candidate_window(state_);
  std::vector<CandidateButton> buttons = row_buttons();
  ASSERT_EQ(buttons.size(), 3U);  // unpin, edit, delete of the pinned first row
  EXPECT_EQ(buttons[0].action, 1);
  EXPECT_EQ(window_text(buttons[0].window), text("row.unpin") + " · 您好，请问有什么可以帮您？");
  EXPECT_EQ(buttons[2].name, text("row.delete") + " · 您好，请问有什么可以帮您？");
  EXPECT_EQ(buttons[0].owner, kOwner);
  ASSERT_TRUE(buttons[0].row.has_value());
  EXPECT_EQ(std::get<PhraseRow>(*buttons[0].row).id, "p_one");
  // Each lies over its painted icon, in client pixels.
  const PanelRect& icon = painted()->row_actions[0].rect;
  const std::optional<WindowRect> placed = get_window_rect(buttons[0].window);
  ASSERT_TRUE(placed.has_value());
  const std::optional<WindowPoint> origin = client_to_screen(host_, WindowPoint{0, 0});
  EXPECT_EQ(placed->left - origin->x, static_cast<std::int32_t>(std::lround(icon.x)));

  update_candidate_window(state_);
  EXPECT_EQ(row_buttons()[0].window, buttons[0].window);

  // Another row selected: the first row's buttons go, the new row's come.
  state_.panel.phrase_selected = 1;
  update_candidate_window(state_);
  const std::vector<CandidateButton> moved = row_buttons();
  ASSERT_EQ(moved.size(), 3U);
  EXPECT_EQ(moved[0].action, 0);  // pin: the second row is not pinned
  EXPECT_FALSE(is_window(buttons[0].window));
  EXPECT_EQ(child_windows(host_).size(), 3U);

  // The panel closed: nothing is left.
  state_.panel.kind = PanelKind::None;
  update_candidate_window(state_);
  EXPECT_TRUE(row_buttons().empty());
  EXPECT_TRUE(child_windows(host_).empty());
}

TEST(RowActionAccessibleName, LabelDotAndTheRowTextCleanedAndCut) {
  const std::string hundred(100, 'x');
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"  你好\t世界\n ", "删除 · 你好 世界"},
      {"a\u0085b\x7F" "c", "删除 · a b c"},
      {std::string(80, 'y'), "删除 · " + std::string(80, 'y')},
      {hundred, "删除 · " + std::string(79, 'x') + "…"},
      {std::string(81, 'y'), "删除 · " + std::string(79, 'y') + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(row_action_accessible_name("删除", c.text), c.expected) << c.text;
}

TEST(PanelHitTest, RowButtonsThenHeaderButtonsThenRowsAndNothingElsewhere) {
  ToolPanelLayout layout;
  layout.item_rects = {{0, 40, 100, 30}, {0, 70, 100, 30}};
  layout.row_actions = {{1, 3, {80, 75, 16, 16}}};
  layout.hits = {{0, {90, 5, 20, 20}}, {2, {60, 5, 20, 20}}};
  EXPECT_EQ(panel_hit_test(layout, 85, 80), (PanelTarget{PanelTargetKind::RowButton, 3, 1}));
  EXPECT_EQ(panel_hit_test(layout, 65, 10), (PanelTarget{PanelTargetKind::Button, 2, 0}));
  EXPECT_EQ(panel_hit_test(layout, 10, 70), (PanelTarget{PanelTargetKind::Row, 0, 1}));
  EXPECT_EQ(panel_hit_test(layout, 10, 100), PanelTarget{});
  EXPECT_EQ(hit_test_kinds(layout.hits, 95, 10), 0);
  EXPECT_EQ(hit_test_kinds(layout.hits, 5, 10), kNoPanelButton);
  EXPECT_EQ(hit_test_rects(layout.item_rects, 5, 200).index, 2U);
  EXPECT_FALSE(hit_test_rects(layout.item_rects, 5, 200).found);
}

}  // namespace
}  // namespace tavn
